/*
 * Chooses the heading, icon and buttons of the box the classification check shows, from the two
 * switches and whether the highest level is kUnclassifiedLevel.
 */
#include "addin/send/attachment_verdict.hpp"

#include "addin/send/attachment_levels.hpp"

namespace mkw::addin {

namespace {

using platform::DialogButton;
using platform::MessageIcon;

// By warning (allow and warn) first, then by an unclassified attachment.
constexpr const char* kVerdictHeads[2][2] = {
    {"Error: An attached file has a higher classification than the email!\r(delete file or increase email "
     "classification)",
     "Error: An attached file does not have a classification marking\r(delete the file or open it and mark it)"},
    {"Warning: An attached file has a higher classification than the email.\r(press OK to send anyway)",
     "Warning: An attachment is not classified.\r(press OK to send anyway)"},
};

} // namespace

AttachmentVerdictBox attachmentVerdictBox(bool allow, bool warn, int classLevel, const std::string& summaryText)
{
    // A warning needs both switches. With allow on and warn off, or warn on alone, the row is 0,
    // the error row.
    const bool warning = allow && warn;
    const bool unclassified = classLevel == kUnclassifiedLevel;
    // The table is indexed by the two bools, so allow and warn with an unclassified attachment
    // pick the heading "Warning: An attachment is not classified."
    const std::string text = std::string(kVerdictHeads[warning][unclassified]) + "\r\r" + summaryText;
    // Only this box lets the caller treat OK as consent to send.
    if (warning) return {MessageIcon::Warning, {DialogButton::Ok, DialogButton::Cancel}, text, true};
    return {MessageIcon::Error, {DialogButton::Abort}, text, false};
}

} // namespace mkw::addin
