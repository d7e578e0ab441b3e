#pragma once
// The add-in's modal message boxes: plain ones, and error boxes with a single button.

#include "platform/message_box.hpp"

#include <string>

namespace mkw::addin {

// A plain message box with one OK button.
void showPlainMessage(const std::string& text);
// An error box with the one button given (Abort or OK).
void showErrorBox(const std::string& text, platform::DialogButton button);

} // namespace mkw::addin
