#pragma once
// The message boxes of the certificate commands: information and warning boxes with one OK button, questions with
// the buttons named, the error box with one Abort button, and the plain box.

#include "platform/message_box.hpp"

#include <string>
#include <vector>

namespace mkw::addin {

void informationBox(const std::string& text);
void warningBox(const std::string& text);
void errorAbortBox(const std::string& text);
void plainBox(const std::string& text);
// A warning with the buttons given; the button the user pressed.
platform::DialogButton warningQuestion(const std::string& text, std::vector<platform::DialogButton> buttons);

} // namespace mkw::addin
