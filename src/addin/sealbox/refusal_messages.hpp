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

// The error of a Certificate-mode protection that does not run because of these certificate files (each line names
// its file or files and why), which lie in folder.
std::string unusableCertificatesMessage(const std::vector<std::string>& lines, const std::string& folder);

// The error of a restoration that leaves a protected copy named just ".mwx": without it, nothing names the file.
std::string namelessCopyMessage(const std::string& name);

// The warning of a restoration that cannot use the user's private key file, which is damaged: the attachments
// encrypted for the user's certificate stay as they are.
std::string damagedKeyFileMessage(const std::string& keyFile);

} // namespace mkw::addin
