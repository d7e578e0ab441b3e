#pragma once
// The checks of a mail's attachments before it is sent: no banned file type, and no Word, Excel, PowerPoint or PDF
// attachment above the mail's classification or without one. Office attachments are read through hidden instances
// of their applications (automation), PDFs from their metadata; a protected copy (".mwx") is judged as the file it
// stands for: an envelope by the marking it records, whatever the attachment is called.

#include "framework/module.hpp"

#include <string>

namespace mkw::addin {

// The attachment checks, a concern of the add-in module.
class AttachmentChecks {
public:
    // True when no attachment of the mail in the active inspector has a banned file type; otherwise shows the error
    // box listing them and answers false. A protected copy (".mwx") is banned by its own name or by the name its
    // envelope records. No inspector, or an item that is no mail, passes; an attachment that cannot be asked is
    // skipped.
    bool verifyEmailAttachments();
    // Reads the classification of each examined attachment of the mail in the active inspector: the summary lines
    // and the highest level (kUnclassifiedLevel for one unclassified or unreadable). Copies go to a folder of their
    // own that is removed however the check ends; the progress window shows meanwhile. A copy that cannot be saved,
    // an application that cannot be started or that refuses the copy raises, and the caller keeps the send stopped.
    void getEmailWordAttachmentsClassification(std::string& summaryText, int& classLevel);
    // Applies the configuration's allow and warn switches to what getEmailWordAttachmentsClassification found:
    // true when the send may go on, after the user confirmed a warning where the configuration asks for one.
    bool verifyEmailClassToAttachClass();

protected:
    explicit AttachmentChecks(framework::TadxCOMAddInModule& host) : host_(host) {}

private:
    framework::TadxCOMAddInModule& host_;
};

} // namespace mkw::addin
