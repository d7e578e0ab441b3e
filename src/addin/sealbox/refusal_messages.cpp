/*
 * Builds the texts of the Seal Box's error and warning boxes from attachment names, refusal
 * reasons, modes and file paths. Attachment names go through shownName before they appear, and
 * every list of attachments or certificate files is joined by the one joined helper, so all three
 * list messages share the same separator and limits.
 */
#include "addin/sealbox/refusal_messages.hpp"

#include "addin/sealbox/sealbox_names.hpp"
#include "text/bounded_text.hpp"
#include "text/readable_text.hpp"

#include <algorithm>

namespace mkw::addin {

namespace {

// Lines beyond these are counted: a mail may carry any number of attachments.
constexpr text::ListLimits kListedAttachments{20, 1024};

// An attachment's line: its name, and the reason it was left when there is one.
std::string line(const std::string& name, const std::string& reason)
{
    // Example: "a.pdf" with reason "it has no name" reads "a.pdf - it has no name"; with an empty
    // reason, as notSentMessage gives a name that no refusal matches, the line is the shown name
    // alone.
    return reason.empty() ? shownName(name) : shownName(name) + " - " + reason;
}

// The mode as the Seal Box menu names it.
std::string modeCaption(const std::string& mode)
{
    // Only the exact text "Pin" is shown as PIN; any other mode text, whatever its case, is shown
    // as Certificate.
    return mode == "Pin" ? "PIN" : "Certificate";
}

// Lines are separated by "\r", the same break the message texts use between their own lines.
std::string joined(const std::vector<std::string>& lines)
{
    return text::joinedFirst(lines, "\r", kListedAttachments);
}

} // namespace

std::string notEncryptedMessage(const std::vector<AttachmentRefusal>& refusals)
{
    std::vector<std::string> lines;
    // Refusals are listed in the order given, and each gets a line, including two with the same
    // name.
    for (const AttachmentRefusal& refusal : refusals)
        lines.push_back(line(refusal.name, refusal.reason));
    return "ERROR: These attachments cannot be encrypted, they stay as they are:\r" + joined(lines) +
           "\r(rename them, or send them in another way)";
}

std::string notRestoredMessage(const std::string& name, const std::string& reason)
{
    return "ERROR: The mail host does not take the decrypted attachment " + shownName(name) + " (" + reason +
           "); it stays as it is.\r(ask the sender to send it in another way)";
}

std::string notSentMessage(const std::string& mode, const std::vector<std::string>& names,
                           const std::vector<AttachmentRefusal>& refusals)
{
    std::vector<std::string> lines;
    for (const std::string& name : names) {
        // The first refusal with exactly this name gives the reason, so a name with several
        // refusals shows only the first one.
        auto refusal =
            std::find_if(refusals.begin(), refusals.end(), [&](const AttachmentRefusal& r) { return r.name == name; });
        lines.push_back(line(name, refusal == refusals.end() ? std::string() : refusal->reason));
    }
    return "ERROR: The attachments of this email are to be encrypted in the Sealbox mode " + modeCaption(mode) +
           ", but these are not, so the email is not sent:\r" + joined(lines) +
           "\r(encrypt them with the Sealbox button, or remove them)";
}

std::string protectionFailedMessage(const std::string& mode, const std::string& reason)
{
    // The reason is made readable and cut at 1024 bytes, the same way shownName treats a name with
    // its own smaller limit, so that a long or binary error text cannot flood the box.
    return "ERROR: The attachments of this email are to be encrypted in the Sealbox mode " + modeCaption(mode) +
           ", but the encryption failed, so the email is not sent:\r" + text::readableText(reason, 1024) +
           "\r(remove the cause and send again, or remove the attachments)";
}

std::string unusableCertificatesMessage(const std::vector<std::string>& lines, const std::string& folder)
{
    // The folder path is appended as given, without the readable treatment that names get.
    return "ERROR: These PUBLIC keys cannot be used, so no attachment is encrypted:\r" + joined(lines) +
           "\r(remove them from the following folder and ask their holders for their Markwarden PUBLIC key:\r" +
           folder + ")";
}

std::string namelessCopyMessage(const std::string& name)
{
    return "ERROR: The attachment " + shownName(name) +
           " has no name without \".mwx\", it cannot be decrypted; it stays as it is.\r(ask the sender to send it "
           "under its name)";
}

std::string damagedKeyFileMessage(const std::string& keyFile)
{
    // The key file path is shown in full, so the user knows which file to replace.
    return "The Private Key of your Certificate is damaged, the attachments encrypted for your certificate stay as "
           "they are:\r" +
           keyFile + "\r(copy an intact Private Key back in the folder, or ask the senders to encrypt them again)";
}

} // namespace mkw::addin
