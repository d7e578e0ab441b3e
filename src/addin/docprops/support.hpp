#pragma once
// The document-properties dialog's confirmation and input boxes; its plain messages are the add-in's plain boxes.

#include "platform/message_box.hpp"

#include <optional>
#include <string>
#include <vector>

namespace mkw::addin::docprops {

// A confirmation with the question icon; the button pressed.
platform::DialogButton confirm(const std::string& text, std::vector<platform::DialogButton> buttons);
// An input box with an empty default; nothing when it was cancelled or left empty.
std::optional<std::string> askText(const std::string& caption, const std::string& prompt);

} // namespace mkw::addin::docprops
