/*
 * Turns a variant into text by its type; Bool reads any nonzero integer as True, and a type
 * outside the switch gives empty text.
 */
#include "platform/dispatch.hpp"

namespace mkw::platform {

std::string variantText(const Variant& value)
{
    switch (value.vt) {
    case VarType::Empty:
        return {};
    case VarType::Bstr:
        return value.text;
    case VarType::Bool:
        return value.integer ? "True" : "False";
    case VarType::I2:
    case VarType::I4:
    case VarType::Int:
        return std::to_string(value.integer);
    }
    return {};
}

} // namespace mkw::platform
