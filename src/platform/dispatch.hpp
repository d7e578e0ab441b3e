#pragma once
// Late-bound automation: the variant values that automation members take and give, and the few pieces of a
// dispatch call (IDispatch::Invoke) that the add-in makes by number.

#include "platform/com.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace mkw::platform {

// Variant types by their automation numbers.
enum class VarType : std::uint16_t { Empty = 0, I2 = 2, I4 = 3, Bstr = 8, Bool = 11, Int = 22 };

// A variant: an integer of the integer types and Boolean (true is -1), or a text of type Bstr (UTF-8 here).
struct Variant {
    VarType vt = VarType::Empty;
    std::int64_t integer = 0;
    std::string text;

    static Variant fromText(std::string value) { return {VarType::Bstr, 0, std::move(value)}; }
    static Variant fromI4(std::int32_t value) { return {VarType::I4, value, {}}; }
    static Variant fromInt(std::int32_t value) { return {VarType::Int, value, {}}; }
    static Variant fromBool(bool value) { return {VarType::Bool, value ? -1 : 0, {}}; }

    friend bool operator==(const Variant&, const Variant&) = default;
};

// The variant as text, as automation converts it: empty for Empty, decimal for the integer types, "True" or
// "False" for Bool, the text itself for Bstr.
std::string variantText(const Variant& value);

using DispId = std::int32_t;
inline constexpr std::uint32_t LOCALE_USER_DEFAULT = 0x400;
inline constexpr std::uint16_t DISPATCH_METHOD = 1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr std::uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr DispId DISPID_PROPERTYPUT = -3;
inline const Guid IID_NULL{};

// The arguments of a dispatch call: positional arguments, and the dispatch ids of those that are named.
struct DispParams {
    std::vector<Variant> args;
    std::vector<DispId> namedArgs;
};

inline constexpr HResult DISP_E_UNKNOWNINTERFACE = static_cast<HResult>(0x80020001u);
inline constexpr HResult DISP_E_MEMBERNOTFOUND = static_cast<HResult>(0x80020003u);
inline constexpr HResult DISP_E_PARAMNOTFOUND = static_cast<HResult>(0x80020004u);
inline constexpr HResult DISP_E_TYPEMISMATCH = static_cast<HResult>(0x80020005u);
inline constexpr HResult DISP_E_BADPARAMCOUNT = static_cast<HResult>(0x8002000Eu);

// An object reached by dispatch number (the IDispatch::Invoke of an automation object).
class Dispatch {
public:
    virtual ~Dispatch() = default;
    // The call's result code; result receives the value of a property read.
    virtual HResult Invoke(DispId member, const Guid& riid, std::uint32_t lcid, std::uint16_t flags,
                           const DispParams& params, Variant* result) = 0;
};

} // namespace mkw::platform
