/*
 * Gives display names of dialog buttons, as their captions, and of message icons, in lower case.
 */
#include "platform/message_box.hpp"

namespace mkw::platform {

const char* dialogButtonName(DialogButton button)
{
    switch (button) {
    case DialogButton::Ok:
        return "OK";
    case DialogButton::Cancel:
        return "Cancel";
    case DialogButton::Abort:
        return "Abort";
    case DialogButton::Retry:
        return "Retry";
    case DialogButton::Ignore:
        return "Ignore";
    case DialogButton::Yes:
        return "Yes";
    case DialogButton::No:
        return "No";
    case DialogButton::All:
        return "All";
    }
    // A value outside DialogButton falls through to "?".
    return "?";
}

const char* messageIconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return "none";
    case MessageIcon::Error:
        return "error";
    case MessageIcon::Warning:
        return "warning";
    case MessageIcon::Information:
        return "information";
    case MessageIcon::Question:
        return "question";
    }
    // Likewise, "?" marks an icon value outside the enumeration.
    return "?";
}

} // namespace mkw::platform
