/*
 * Writes and reads custom document properties by name through the host's property collection: a
 * write first adds a missing text property, and a read turns any failure into empty text.
 */
#include "addin/core/custom_property.hpp"

#include "platform/com.hpp"

namespace mkw::addin {

void setCustomProperty(platform::DocumentProperties& properties, const std::string& name, const std::string& value)
{
    std::shared_ptr<platform::DocumentProperty> property;
    try {
        property = properties.Item(name);
    } catch (const platform::ComError&) {
        // A failed lookup is taken to mean a missing property, which is added as an empty string
        // and then set by the next line.
        property = properties.Add(name, false, platform::msoPropertyTypeString, "");
    }
    property->SetValue(value);
}

std::string customPropertyValue(platform::DocumentProperties& properties, const std::string& name) noexcept
{
    try {
        return properties.Item(name)->Value();
    } catch (...) {
        return {};
    }
}

} // namespace mkw::addin
