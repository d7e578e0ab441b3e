#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mkw::platform {

// A 128-bit identifier of a class, interface or type library, written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend bool operator==(const Guid&, const Guid&) = default;

    // Upper-case hexadecimal in braces.
    std::string toString() const;
    // Accepts the braced form in either letter case; nothing else.
    static std::optional<Guid> parse(std::string_view text);
};

// Result codes of the in-process server entry points and their objects.
using HResult = std::int32_t;
inline constexpr HResult S_OK = 0;
inline constexpr HResult S_FALSE = 1;
inline constexpr HResult E_NOINTERFACE = static_cast<HResult>(0x80004002u);
inline constexpr HResult E_POINTER = static_cast<HResult>(0x80004003u);
inline constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
inline constexpr HResult E_UNEXPECTED = static_cast<HResult>(0x8000FFFFu);
inline constexpr HResult CLASS_E_CLASSNOTAVAILABLE = static_cast<HResult>(0x80040111u);
inline constexpr HResult SELFREG_E_CLASS = static_cast<HResult>(0x80040201u);

inline bool failed(HResult hr)
{
    return hr < 0;
}

// A failing result raised as an exception, as an automation call that fails would be.
class ComError : public std::runtime_error {
public:
    ComError(HResult hr, const std::string& message) : std::runtime_error(message), hr_(hr) {}
    HResult result() const { return hr_; }

private:
    HResult hr_;
};

} // namespace mkw::platform
