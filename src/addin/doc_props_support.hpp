#pragma once
// The document-properties dialog's boxes and the names of its list entries.

#include "platform/message_box.hpp"

#include "json/value.hpp"
#include <optional>
#include <string>

namespace mkw::addin::docprops {

// A plain box with the text and one OK button.
void showMessage(const std::string& text);
// A confirmation with the question icon; the button pressed.
platform::DialogButton confirm(const std::string& text, std::vector<platform::DialogButton> buttons);
// An input box with an empty default; nothing when it was cancelled or left empty.
std::optional<std::string> askText(const std::string& caption, const std::string& prompt);

// The text an element of a list array shows: a template's "templateName", any other entry as text.
std::string entryName(const json::Value& element, const char* member);

} // namespace mkw::addin::docprops
