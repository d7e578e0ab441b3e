#pragma once
// The document-properties dialog's message, confirmation and input boxes.

#include "platform/message_box.hpp"

#include <optional>
#include <string>
#include <vector>

namespace mkw::addin::docprops {

// A plain box with the text and one OK button.
void showMessage(const std::string& text);
// A confirmation with the question icon; the button pressed.
platform::DialogButton confirm(const std::string& text, std::vector<platform::DialogButton> buttons);
// An input box with an empty default; nothing when it was cancelled or left empty.
std::optional<std::string> askText(const std::string& caption, const std::string& prompt);

} // namespace mkw::addin::docprops
