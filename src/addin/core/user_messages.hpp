#pragma once
// The add-in's modal message boxes: plain ones, error boxes with a single button, and the information, warning and
// question boxes of the commands.

#include "platform/message_box.hpp"

#include <string>
#include <vector>

namespace mkw::addin {

// A modal message box with that caption, text, icon and buttons; the button the user pressed. The boxes below are
// its common forms.
platform::DialogButton showMessageBox(const std::string& caption, const std::string& text, platform::MessageIcon icon,
                                      std::vector<platform::DialogButton> buttons);
// A plain message box with one OK button.
void showPlainMessage(const std::string& text);
// An error box with the one button given (Abort or OK).
void showErrorBox(const std::string& text, platform::DialogButton button);
// Information and warning boxes with one OK button, and the error box with one Abort button, each captioned by its
// kind.
void informationBox(const std::string& text);
void warningBox(const std::string& text);
void errorAbortBox(const std::string& text);
// A warning with the buttons given; the button the user pressed.
platform::DialogButton warningQuestion(const std::string& text, std::vector<platform::DialogButton> buttons);

} // namespace mkw::addin
