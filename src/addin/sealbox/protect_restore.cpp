// The protection and restoration of a mail's attachments, one attachment after the other.

#include "addin/certs/certificate_checks.hpp"
#include "addin/certs/own_certificate.hpp"
#include "addin/core/add_in_globals.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/sealbox/commands.hpp"
#include "addin/sealbox/refusal_messages.hpp"
#include "addin/sealbox/saved_attachment.hpp"
#include "addin/sealbox/sealbox_names.hpp"
#include "addin/sealbox/temp_folder.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/sealbox_format.hpp"
#include "crypto/secret_bytes.hpp"
#include "platform/com.hpp"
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
// The working files' own names: an attachment's name never makes a file's name, it is only given back to the mail as
// the name of the attachment that replaces it. An attachment being protected is saved as "plain" and becomes
// "copy.mwx"; one being restored is saved as "copy.mwx" and becomes "plain".
constexpr const char* kPlainFile = "plain";
constexpr const char* kCopyFile = "copy.mwx";
constexpr std::size_t kLongestWorkingExtension = 8;

constexpr const char* kNoName = "it has no name, which its copy would need to be restored under";
constexpr const char* kNameNotKept = "its name cannot be kept in an encrypted copy, which takes a name of at most "
                                     "1024 bytes of text without \"/\", \"\\\" or \":\"";

// The working name of a plain file: "plain", with the attachment's extension when that is a short one, so that an
// application that opens it to read its marking, and the mail host that attaches it, know its kind.
std::string plainFileName(const std::string& attachmentName)
{
    const std::size_t dot = attachmentName.find_last_of('.');
    if (dot == std::string::npos || attachmentName.size() - dot > kLongestWorkingExtension + 1) return kPlainFile;
    const std::string extension = attachmentName.substr(dot);
    const bool simple = std::all_of(extension.begin() + 1, extension.end(),
                                    [](unsigned char c) { return c < 0x80 && std::isalnum(c) != 0; });
    return simple ? kPlainFile + extension : kPlainFile;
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
            // A pair a host ended half-way through replacing is made whole before it is used.
            settleKeyPairFiles();
            std::error_code ec;
            // Both files of the pair are needed: the public one to find the stanza, the private one to open it.
            if (name.empty() || !fs::exists(findCertFile(name, false), ec) ||
                !certificate_.FromFile(findCertFile(name, true))) {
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
        const std::string keyFile = findCertFile(name, false);
        // A key file cut short opens with no password: the user is told so rather than that the password is wrong.
        if (ECCKeyFileCondition(keyFile) == KeyFileCondition::Damaged) {
            warningBox(damagedKeyFileMessage(keyFile));
            return;
        }
        std::optional<std::string> password = platform::system().ui().inputBox(
            {kDecryptCaption, "Enter Certificate Key for " + name, std::string(), true});
        if (!password) return;
        WipeTextOnExit wipePassword(*password);
        keyLoaded_ = key_.LoadFromSecureFile(keyFile, *password, kKeyFileRounds);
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

// The certificates of these names for Certificate mode, each once. None, with an error box that names each file and
// why, when one cannot be used, or when two name one certificate (issuer and serial, which an envelope's stanza names
// its holder by) with different keys: the one would take the other's place.
std::optional<SealboxProtection> protectionFor(const std::vector<std::string>& names)
{
    SealboxProtection protection{kCertificateMethod, {}, {}};
    std::vector<std::string> files;
    std::vector<std::string> problems;
    for (const std::string& name : names) {
        const std::string file = findCertFile(name, true);
        const std::string shown = shownName(fs::path(file).filename().string());
        TECCCertificate certificate;
        const std::string reason =
            certificate.FromFile(file) ? unusableReason(certificate) : "it holds no valid certificate";
        if (!reason.empty()) {
            problems.push_back(shown + " - " + reason);
            continue;
        }
        const auto same = std::find_if(protection.holders.begin(), protection.holders.end(), [&](const auto& held) {
            return held.Signed().Issuer == certificate.Signed().Issuer &&
                   held.Signed().Serial == certificate.Signed().Serial;
        });
        if (same == protection.holders.end()) {
            protection.holders.push_back(certificate);
            files.push_back(shown);
        } else if (same->Content() != certificate.Content()) {
            problems.push_back(files[static_cast<std::size_t>(same - protection.holders.begin())] + " and " + shown +
                               " - they name the same certificate (issuer and serial) with different keys");
        }
    }
    if (problems.empty()) return protection;
    errorAbortBox(unusableCertificatesMessage(problems, certFolder().string()));
    return std::nullopt;
}

// A working file that takes an attachment's place, and the name the attachment is known by.
struct Replacement {
    fs::path file;
    std::string name;
};

// The working file that takes the attachment's place, made in the operation's working folder; none to leave it.
using ReplacementFor = std::function<std::optional<Replacement>(ol::Attachment& attachment, const fs::path& folder)>;
// Told of an attachment whose replacement the mail host did not take, with the host's reason.
using NotTaken = std::function<void(const std::string& name, const std::string& reason)>;

// Attaches the replacement at the end of the list under the attachment's name: the mail host names an attachment
// after its file, so the name is given back to it once the file is attached. False when the host does not take the
// file; notTaken is told why.
bool attachReplacement(ol::Attachments& attachments, const Replacement& replacement, const std::string& name,
                       const NotTaken& notTaken)
{
    std::shared_ptr<ol::Attachment> added;
    try {
        added = attachments.Add(replacement.file.string(), 0, kAttachAtTheEnd, replacement.name);
    } catch (const platform::ComError& e) {
        notTaken(name, e.what());
        return false;
    }
    try {
        added->PropertyAccessor()->SetProperty(std::string(ol::kMapiSchemaPrefix) + ol::PR_ATTACH_LONG_FILENAME_PROPTAG,
                                               platform::Variant::fromText(replacement.name));
    } catch (...) {
        // Under its working name it would stand for another file: the original stays in its place.
        added->Delete();
        throw;
    }
    return true;
}

// Saves the mail and offers each of its attachments in turn, with the progress bar. A replacement goes to the end of
// the list before the original leaves, so the attachment is never missing; one the mail host does not take leaves
// the original as it is. Nothing happens for an item that is not a mail.
void replaceAttachments(const OutlookItemPtr& item, const ReplacementFor& replacementFor, const NotTaken& notTaken)
{
    ProgressShown progress(initialised(globals().ProgressForm), platform::system().ui().cursorPosition());
    const SealboxTempFolder folder;
    if (!item || item->Class() != ol::olMail) return;
    item->Save();
    auto attachments = item->Attachments();
    const int n = attachments->Count();
    for (int i = 1, k = 1; i <= n; ++i, ++k) {
        progress.step(k, attachments->Count());
        auto attachment = attachments->Item(i);
        const std::optional<Replacement> replacement = replacementFor(*attachment, folder.path());
        if (!replacement) continue;
        const bool attached = attachReplacement(*attachments, *replacement, attachment->FileName(), notTaken);
        SealboxTempFolder::remove(replacement->file);
        if (!attached) continue;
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
        if (!visit(name, attachmentEnvelopeHeader(*attachment, name, folder.path() / kCopyFile))) return;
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
    const std::vector<AttachmentRefusal> refusals = protectEach(item, protection);
    if (!refusals.empty()) errorAbortBox(notEncryptedMessage(refusals));
    return false;
}

std::vector<AttachmentRefusal> SealboxCommands::protectEach(const OutlookItemPtr& item,
                                                            const SealboxProtection& protection)
{
    std::vector<AttachmentRefusal> refusals;
    // A Generic copy records no name; an envelope records the attachment's.
    const bool recorded = protection.method != kGenericMethod;
    const auto protectedCopy = [&](ol::Attachment& attachment, const fs::path& folder) -> std::optional<Replacement> {
        const std::string name = attachment.FileName();
        if (hasSealboxExtension(name)) return std::nullopt;
        if (name.empty() || (recorded && !SealboxNameIsValid(name))) {
            refusals.push_back({name, name.empty() ? kNoName : kNameNotKept});
            return std::nullopt;
        }
        const fs::path plain = folder / plainFileName(name);
        const fs::path copy = folder / kCopyFile;
        saveAttachment(attachment, name, plain);
        const std::string marking = recorded ? readMarking_(plain, name) : std::string();
        protectAttachmentFile(protection, plain, copy, name, marking);
        return Replacement{copy, protectedCopyName(name)};
    };
    // An envelope is larger than its file: at the mail host's limit on an attachment's size, the file fits and its
    // envelope does not.
    const std::string copy = recorded ? "its encrypted copy, which is larger than the file" : "its copy";
    replaceAttachments(item, protectedCopy, [&](const std::string& name, const std::string& reason) {
        refusals.push_back({name, "the mail host does not take " + copy + " (" + reason + ")"});
    });
    return refusals;
}

bool SealboxCommands::decryptEmailAttachments(const OutlookItemPtr& item)
{
    AskedKeys keys;
    const auto restoredFile = [&](ol::Attachment& attachment, const fs::path& folder) -> std::optional<Replacement> {
        const std::string name = attachment.FileName();
        if (!hasSealboxExtension(name)) return std::nullopt;
        const std::string restoredName = restoredCopyName(name);
        if (restoredName.empty()) {
            errorAbortBox(namelessCopyMessage(name));
            return std::nullopt;
        }
        const fs::path copy = folder / kCopyFile;
        saveAttachment(attachment, name, copy);
        const std::optional<Restoration> restored =
            restoreAttachmentFile(copy, folder / plainFileName(restoredName), keys);
        // Without a key, or with one that does not open it, the attachment stays as it is.
        if (!restored) return std::nullopt;
        if (restored->result != SealboxResult::Ok) {
            errorAbortBox(restoreFailureMessage(*restored, name));
            return std::nullopt;
        }
        return Replacement{restored->plain, restoredName};
    };
    replaceAttachments(item, restoredFile, [](const std::string& name, const std::string& reason) {
        errorAbortBox(notRestoredMessage(name, reason));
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
    const OutlookItemPtr mail = activeMail();
    std::optional<SealboxProtection> protection = certificateProtection(mail);
    if (!protection) return false;
    encryptEmailAttachments(mail, *protection);
    return true;
}

std::optional<SealboxProtection> SealboxCommands::certificateProtection(const OutlookItemPtr& mail)
{
    if (!mail) return std::nullopt;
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
        return std::nullopt;
    }
    std::vector<std::string> with;
    std::vector<std::string> without;
    for (const std::string& address : addresses) {
        std::error_code ec;
        // An address that is no plain file name cannot name a certificate file of the folder.
        const bool held = IsPlainFileName(address) && fs::exists(findCertFile(address, true), ec);
        (held ? with : without).push_back(address);
    }
    if (!without.empty()) {
        std::string text = "WARNING: For the following recipients you do not have a PUBLIC key\rif you continue the "
                           "following recipients might not be able to open the attachments\r";
        for (const std::string& address : without)
            text += address + "\r\n";
        if (warningQuestion(text, {platform::DialogButton::Ok, platform::DialogButton::Cancel}) ==
            platform::DialogButton::Cancel)
            return std::nullopt;
    }
    if (with.empty()) {
        errorAbortBox("ERROR: You have no PUBLIC key of any of the selected recipients\r(ask the recipients to send "
                      "you their Markwarden PUBLIC key and safe those in the following folder:\r" +
                      certFolder().string());
        return std::nullopt;
    }
    with.push_back(globals().myECCCert.myECCCertName);
    return protectionFor(with);
}

} // namespace mkw::addin
