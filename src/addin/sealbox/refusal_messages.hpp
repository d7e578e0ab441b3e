#pragma once
// What the Seal Box tells the user of the attachments it leaves as they are: each by its name, readable whatever its
// bytes, and why.

#include <string>
#include <vector>

namespace mkw::addin {

// An attachment a protection left as it is, and why.
struct AttachmentRefusal {
    std::string name;
    std::string reason;
};

// The error of a protection that left these attachments as they are.
std::string notEncryptedMessage(const std::vector<AttachmentRefusal>& refusals);

// The error of a restoration whose plain file the mail host did not take, for the host's reason.
std::string notRestoredMessage(const std::string& name, const std::string& reason);

// The error of a send in the Seal Box mode "Pin" or "Certificate" that stops because of these attachments, which are
// no envelopes; for those a protection of this send left as they are, the refusals say why.
std::string notSentMessage(const std::string& mode, const std::vector<std::string>& names,
                           const std::vector<AttachmentRefusal>& refusals);

// The error of a send in the Seal Box mode "Pin" or "Certificate" whose protection failed for the reason: the email is
// not sent.
std::string protectionFailedMessage(const std::string& mode, const std::string& reason);

} // namespace mkw::addin
