// The protection and restoration of a mail's attachments, one attachment after the other.

#include "addin/certs/own_certificate.hpp"
#include "addin/core/add_in_globals.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/sealbox/commands.hpp"
#include "addin/sealbox/saved_attachment.hpp"
#include "addin/sealbox/sealbox_error.hpp"
#include "addin/sealbox/sealbox_names.hpp"
#include "addin/sealbox/temp_folder.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/secret_bytes.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <functional>
#include <optional>

namespace mkw::addin {

namespace fs = std::filesystem;
namespace ol = platform::outlook;

namespace {

constexpr int kAttachAtTheEnd = INT_MAX;
constexpr const char* kDecryptCaption = "Markwarden - Decrypt Attachments";
constexpr const char* kNoCertificateMessage = "You have no Certificate, the attachments encrypted for a certificate "
                                              "stay as they are.\r(use the Generate My Certificate command)";
// The working files' own names: an attachment's name never makes a working file's name.
constexpr const char* kSavedPlain = "plain";
constexpr const char* kSavedCopy = "protected";
// The files added to the mail stand in a folder of their own, so that their names meet no working file.
constexpr const char* kAddedFiles = "attach";
constexpr std::size_t kLongestWorkingExtension = 8;

// The working name of an attachment's saved plain file: its own name, with the attachment's extension when that is a
// short one, so that an application that opens it to read its marking knows its kind.
std::string savedPlainName(const std::string& attachmentName)
{
    const std::size_t dot = attachmentName.find_last_of('.');
    if (dot == std::string::npos || attachmentName.size() - dot > kLongestWorkingExtension + 1) return kSavedPlain;
    const std::string extension = attachmentName.substr(dot);
    const bool simple = std::all_of(extension.begin() + 1, extension.end(),
                                    [](unsigned char c) { return c < 0x80 && std::isalnum(c) != 0; });
    return simple ? kSavedPlain + extension : kSavedPlain;
}

// A name an attachment's protected copy can be made from: the copy's file carries it, and an envelope records it.
void requireProtectableName(const std::string& name, const SealboxProtection& protection)
{
    const bool recorded = protection.method != kGenericMethod;
    if (!IsPlainFileName(name) || (recorded && !SealboxNameIsValid(name)))
        throw SealboxError("the attachment " + name + " cannot be encrypted under its name");
}

// Asks the user for each key once, at its first need, and wipes what it was given when the restoration ends.
class AskedKeys : public SealboxKeySource {
public:
    ~AskedKeys() override
    {
        if (pin_) WipeText(*pin_);
    }

    const std::string* pin() override
    {
        if (!pinAsked_) {
            pinAsked_ = true;
            std::optional<std::string> answer =
                platform::system().ui().inputBox({kDecryptCaption, "Enter Session Key", std::string(), true});
            if (answer && !answer->empty()) pin_.emplace(*answer);
            if (answer) WipeText(*answer);
        }
        return pin_ ? &*pin_ : nullptr;
    }

    const TECCCertificate* ownCertificate() override
    {
        if (!certificateAsked_) {
            certificateAsked_ = true;
            const std::string name = globals().myECCCert.myECCCertName;
            std::error_code ec;
            // Both files of the pair are needed: the public one to find the stanza, the private one to open it.
            if (name.empty() || !fs::exists(getCertFileName(name, false), ec) ||
                !certificate_.FromFile(getCertFileName(name, true))) {
                warningBox(kNoCertificateMessage);
            } else {
                certificateLoaded_ = true;
            }
        }
        return certificateLoaded_ ? &certificate_ : nullptr;
    }

    const TECCCertificateSecret* ownKey(bool& wrongPassword) override
    {
        if (!keyAsked_) {
            keyAsked_ = true;
            loadOwnKey();
        }
        wrongPassword = wrongPassword_;
        return keyLoaded_ ? &key_ : nullptr;
    }

private:
    void loadOwnKey()
    {
        const std::string name = globals().myECCCert.myECCCertName;
        std::optional<std::string> password = platform::system().ui().inputBox(
            {kDecryptCaption, "Enter Certificate Key for " + name, std::string(), true});
        if (!password) return;
        WipeTextOnExit wipePassword(*password);
        keyLoaded_ = key_.LoadFromSecureFile(getCertFileName(name, false), *password, kKeyFileRounds);
        wrongPassword_ = !keyLoaded_;
    }

    bool pinAsked_ = false;
    std::optional<std::string> pin_;
    bool certificateAsked_ = false;
    bool certificateLoaded_ = false;
    TECCCertificate certificate_;
    bool keyAsked_ = false;
    bool keyLoaded_ = false;
    bool wrongPassword_ = false;
    TECCCertificateSecret key_;
};

// The recipients of an item, through the interface of the item's own kind.
std::shared_ptr<ol::Recipients> recipientsOfKind(ol::Item& item)
{
    switch (outlookItemKind(item.Class())) {
    case OutlookItemKind::mail:
        return item.QueryMailItem()->Recipients();
    case OutlookItemKind::appointment:
        return item.QueryAppointmentItem()->Recipients();
    case OutlookItemKind::meeting:
        return item.QueryMeetingItem()->Recipients();
    case OutlookItemKind::unsupported:
        break;
    }
    return nullptr;
}

TECCCertificate loadPublicCertificate(const std::string& name)
{
    TECCCertificate certificate;
    if (!certificate.FromFile(getCertFileName(name, true)))
        throw SealboxError("the PUBLIC key of " + name + " cannot be read");
    return certificate;
}

// The working folder of one operation, and in it the folder of the files to add to the mail.
class OperationFolder {
public:
    OperationFolder() : added_(folder_.path() / kAddedFiles) { fs::create_directory(added_); }
    const fs::path& path() const { return folder_.path(); }
    const fs::path& added() const { return added_; }

private:
    SealboxTempFolder folder_;
    fs::path added_;
};

// A file of the working folder that takes an attachment's place; the mail shows it under its file name.
using ReplacementFor =
    std::function<std::optional<fs::path>(ol::Attachment& attachment, const OperationFolder& folder)>;

// Saves the mail and offers each of its attachments in turn, with the progress bar. A replacement goes to the end of
// the list before the original leaves, so the attachment is never missing. Nothing happens for an item that is not a
// mail.
void replaceAttachments(const OutlookItemPtr& item, const ReplacementFor& replacementFor)
{
    ProgressShown progress(initialised(globals().ProgressForm), platform::system().ui().cursorPosition());
    const OperationFolder folder;
    if (!item || item->Class() != ol::olMail) return;
    item->Save();
    auto attachments = item->Attachments();
    const int n = attachments->Count();
    for (int i = 1, k = 1; i <= n; ++i, ++k) {
        progress.step(k, attachments->Count());
        auto attachment = attachments->Item(i);
        const std::optional<fs::path> replacement = replacementFor(*attachment, folder);
        if (!replacement) continue;
        attachments->Add(replacement->string(), 0, kAttachAtTheEnd, replacement->filename().string());
        SealboxTempFolder::remove(*replacement);
        attachment->Delete();
        // The next attachment has moved into place i.
        --i;
    }
}

// Calls visit with the name of each attachment of the mail whose name carries ".mwx" and the header of the envelope
// it is (none for a Generic copy or a damaged envelope), until visit answers false.
void forEachProtectedAttachment(
    const OutlookItemPtr& mail,
    const std::function<bool(const std::string& name, std::optional<SealboxHeader> header)>& visit)
{
    const SealboxTempFolder folder;
    auto attachments = mail->Attachments();
    const int n = attachments->Count();
    for (int i = 1; i <= n; ++i) {
        auto attachment = attachments->Item(i);
        const std::string name = attachment->FileName();
        if (!hasSealboxExtension(name)) continue;
        if (!visit(name, attachmentEnvelopeHeader(*attachment, name, folder.path() / kSavedCopy))) return;
    }
}

} // namespace

bool SealboxCommands::encryptEmailAttachments(const OutlookItemPtr& item, const std::string& method)
{
    SealboxProtection protection{method, {}, {}};
    if (method != kGenericMethod)
        throw std::invalid_argument("the protection method " + method + " needs its keys to protect attachments");
    return encryptEmailAttachments(item, protection);
}

bool SealboxCommands::encryptEmailAttachments(const OutlookItemPtr& item, SealboxProtection& protection)
{
    replaceAttachments(item, [&](ol::Attachment& attachment, const OperationFolder& folder) -> std::optional<fs::path> {
        const std::string name = attachment.FileName();
        if (hasSealboxExtension(name)) return std::nullopt;
        requireProtectableName(name, protection);
        const fs::path plain = folder.path() / savedPlainName(name);
        const fs::path copy = folder.added() / protectedCopyName(name);
        saveAttachment(attachment, name, plain);
        const std::string marking = protection.method == kGenericMethod ? std::string() : readMarking_(plain, name);
        protectAttachmentFile(protection, plain, copy, name, marking);
        return copy;
    });
    return false;
}

bool SealboxCommands::decryptEmailAttachments(const OutlookItemPtr& item)
{
    AskedKeys keys;
    replaceAttachments(item, [&](ol::Attachment& attachment, const OperationFolder& folder) -> std::optional<fs::path> {
        const std::string name = attachment.FileName();
        if (!hasSealboxExtension(name)) return std::nullopt;
        const fs::path copy = folder.path() / kSavedCopy;
        saveAttachment(attachment, name, copy);
        const std::optional<Restoration> restored = restoreAttachmentFile(copy, name, folder.added(), keys);
        // Without a key, or with one that does not open it, the attachment stays as it is.
        if (!restored) return std::nullopt;
        if (restored->result != SealboxResult::Ok) {
            errorAbortBox(restoreFailureMessage(*restored, name));
            return std::nullopt;
        }
        return restored->plain;
    });
    return false;
}

std::optional<SealboxHeader> SealboxCommands::pinEnvelopeHeader(const OutlookItemPtr& mail)
{
    std::optional<SealboxHeader> found;
    forEachProtectedAttachment(mail, [&](const std::string&, std::optional<SealboxHeader> header) {
        if (header && header->Mode == SealboxMode::Pin) found = std::move(header);
        return !found;
    });
    return found;
}

std::vector<std::string> SealboxCommands::attachmentsNotEnvelopes(const OutlookItemPtr& mail)
{
    std::vector<std::string> names;
    auto attachments = mail->Attachments();
    for (int i = 1; i <= attachments->Count(); ++i) {
        const std::string name = attachments->Item(i)->FileName();
        if (!hasSealboxExtension(name)) names.push_back(name);
    }
    forEachProtectedAttachment(mail, [&](const std::string& name, std::optional<SealboxHeader> header) {
        if (!header) names.push_back(name);
        return true;
    });
    return names;
}

bool SealboxCommands::sealboxECCEncrypt()
{
    return sealboxECCEncrypt(activeMail());
}

bool SealboxCommands::sealboxECCEncrypt(const OutlookItemPtr& mail)
{
    if (!mail) return false;
    std::vector<std::string> addresses;
    if (auto recipients = recipientsOfKind(*mail)) {
        for (int i = 1; i <= recipients->Count(); ++i) {
            auto recipient = recipients->Item(i);
            auto accessor = recipient->PropertyAccessor();
            if (!recipient->Resolved()) recipient->Resolve();
            addresses.push_back(platform::variantText(
                accessor->GetProperty(std::string(ol::kMapiSchemaPrefix) + ol::PR_SMTP_ADDRESS_PROPTAG)));
        }
    }
    if (addresses.empty()) {
        errorAbortBox("ERROR: No email recipient, therefore attachment cannot be encrypted.\r(select all recipients "
                      "before encrypting with PUBLIC key method)");
        return false;
    }
    std::vector<std::string> with;
    std::vector<std::string> without;
    for (const std::string& address : addresses) {
        std::error_code ec;
        // An address that is no plain file name cannot name a certificate file of the folder.
        const bool held = IsPlainFileName(address) && fs::exists(getCertFileName(address, true), ec);
        (held ? with : without).push_back(address);
    }
    if (!without.empty()) {
        std::string text = "WARNING: For the following recipients you do not have a PUBLIC key\rif you continue the "
                           "following recipients might not be able to open the attachments\r";
        for (const std::string& address : without)
            text += address + "\r\n";
        if (warningQuestion(text, {platform::DialogButton::Ok, platform::DialogButton::Cancel}) ==
            platform::DialogButton::Cancel)
            return false;
    }
    if (with.empty()) {
        errorAbortBox("ERROR: You have no PUBLIC key of any of the selected recipients\r(ask the recipients to send "
                      "you their Markwarden PUBLIC key and safe those in the following folder:\r" +
                      certFolder().string());
        return false;
    }
    with.push_back(globals().myECCCert.myECCCertName);
    SealboxProtection protection{kCertificateMethod, {}, {}};
    for (const std::string& name : with)
        protection.holders.push_back(loadPublicCertificate(name));
    encryptEmailAttachments(mail, protection);
    return true;
}

} // namespace mkw::addin
