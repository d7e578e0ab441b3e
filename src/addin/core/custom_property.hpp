#pragma once
// The custom document properties that workbooks and presentations keep their marking in: one way to write them and
// one way to read them, whichever host holds the document.

#include "platform/office/document_properties.hpp"

#include <string>

namespace mkw::addin {

// Sets a custom text property, creating it (not linked to content) when it is missing. Raises when the document
// refuses the change.
void setCustomProperty(platform::DocumentProperties& properties, const std::string& name, const std::string& value);

// The value of a custom property as text; empty when there is no such property or it cannot be read.
std::string customPropertyValue(platform::DocumentProperties& properties, const std::string& name) noexcept;

} // namespace mkw::addin
