#pragma once
// The message box of the classification check before send, chosen by the configuration's allow and warn switches
// and by the highest attachment level found.

#include "platform/message_box.hpp"

#include <string>
#include <vector>

namespace mkw::addin {

struct AttachmentVerdictBox {
    platform::MessageIcon icon;
    std::vector<platform::DialogButton> buttons;
    std::string text;
    // A warning the user may override with OK; the send stops otherwise.
    bool userMayConfirm;
};

// The box for an attachment found unclassified (classLevel is kUnclassifiedLevel) or above the mail: a warning with
// OK and Cancel when lower-classified attachments are allowed with a warning, else an error with one Abort button.
// A warn switch without allow changes nothing.
AttachmentVerdictBox attachmentVerdictBox(bool allow, bool warn, int classLevel, const std::string& summaryText);

} // namespace mkw::addin
