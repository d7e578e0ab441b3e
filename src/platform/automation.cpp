/*
 * Hands back a member's result as the kind the caller asks for, raising DISP_E_TYPEMISMATCH when
 * the member gave the other kind.
 */
#include "platform/automation.hpp"

namespace mkw::platform {

const Variant& AutomationValue::value() const
{
    if (isObject_) throw ComError(DISP_E_TYPEMISMATCH, "Type mismatch: the member gave an object, not a value.");
    return value_;
}

std::shared_ptr<AutomationObject> AutomationValue::object() const
{
    if (!isObject_) throw ComError(DISP_E_TYPEMISMATCH, "Type mismatch: the member gave a value, not an object.");
    // An object result that holds no object is Nothing, and it is reported apart from a value.
    if (!object_) throw ComError(DISP_E_TYPEMISMATCH, "Object variable not set: the member gave Nothing.");
    return object_;
}

} // namespace mkw::platform
