#pragma once
// Late-bound automation of another application: an object created by its ProgID ("Word.Application") and driven by
// member names with variant arguments, as IDispatch's GetIDsOfNames and Invoke drive it. Every failure, of the
// server or of the call (an unknown name, a wrong argument), raises ComError with the HRESULT the call gave.

#include "platform/com.hpp"
#include "platform/dispatch.hpp"

#include <memory>
#include <string>
#include <vector>

namespace mkw::platform {

inline constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057u);
inline constexpr HResult DISP_E_UNKNOWNNAME = static_cast<HResult>(0x80020006u);
inline constexpr HResult DISP_E_BADINDEX = static_cast<HResult>(0x8002000Bu);
inline constexpr HResult CO_E_CLASSSTRING = static_cast<HResult>(0x800401F3u);
inline constexpr HResult RPC_E_DISCONNECTED = static_cast<HResult>(0x80010108u);

class AutomationObject;

// What a member gives back: a variant value, or an object (a dispatch value, which may be Nothing).
class AutomationValue {
public:
    AutomationValue() = default; // Empty
    AutomationValue(Variant value) : value_(std::move(value)) {}
    AutomationValue(std::shared_ptr<AutomationObject> object) : object_(std::move(object)), isObject_(true) {}

    bool isObject() const { return isObject_; }
    // The value; raises ComError (DISP_E_TYPEMISMATCH) when the member gave an object.
    const Variant& value() const;
    // The object; raises ComError (DISP_E_TYPEMISMATCH) when the member gave a value or Nothing.
    std::shared_ptr<AutomationObject> object() const;

private:
    Variant value_;
    std::shared_ptr<AutomationObject> object_;
    bool isObject_ = false;
};

// An object of an automation server. Member names are compared ignoring letter case, as automation does. The server
// keeps the object while someone holds a reference; dropping the last one releases it.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;
    // Reads a property. A property that takes arguments gets them here: Variables.Item(name), Workbooks(name).
    virtual AutomationValue get(const std::string& name, const std::vector<Variant>& args = {}) = 0;
    virtual void put(const std::string& name, const Variant& value) = 0;
    virtual AutomationValue call(const std::string& name, const std::vector<Variant>& args = {}) = 0;
};

// Creating automation objects (CreateOleObject).
class Automation {
public:
    virtual ~Automation() = default;
    // A new instance of the class registered under the ProgID; raises ComError (CO_E_CLASSSTRING when no class is
    // registered under that ProgID).
    virtual std::shared_ptr<AutomationObject> createObject(const std::string& progId) = 0;
};

} // namespace mkw::platform
