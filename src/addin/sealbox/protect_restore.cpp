// The protection and restoration of a mail's attachments, one attachment after the other.

#include "addin/certs/own_certificate.hpp"
#include "addin/core/add_in_globals.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/sealbox/commands.hpp"
#include "addin/sealbox/sealbox_error.hpp"
#include "addin/sealbox/sealbox_names.hpp"
#include "addin/sealbox/temp_folder.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/secret_bytes.hpp"
#include "platform/system.hpp"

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

// A name that stays inside the working folder when the attachment is saved under it.
const std::string& savableName(const std::string& name)
{
    if (!IsPlainFileName(name)) throw SealboxError("the attachment " + name + " cannot be saved under its name");
    return name;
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
        std::error_code ec;
        if (name.empty() || !fs::exists(getCertFileName(name, false), ec)) {
            warningBox("You have no Certificate, the attachments encrypted for a certificate stay as they are.\r(use "
                       "the Generate My Certificate command)");
            return;
        }
        std::optional<std::string> password = platform::system().ui().inputBox(
            {kDecryptCaption, "Enter Certificate Key for " + name, std::string(), true});
        if (!password) return;
        WipeTextOnExit wipePassword(*password);
        keyLoaded_ = key_.LoadFromSecureFile(getCertFileName(name, false), *password, kKeyFileRounds);
        wrongPassword_ = !keyLoaded_;
    }

    bool pinAsked_ = false;
    std::optional<std::string> pin_;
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

// A file of the working folder that takes an attachment's place, and the name the mail shows for it.
struct Replacement {
    fs::path file;
    std::string displayName;
};

// Gives the file that replaces the attachment, made in the working folder, or nothing to leave the attachment as it is.
using ReplacementFor = std::function<std::optional<Replacement>(ol::Attachment& attachment, const fs::path& folder)>;

// Saves the mail and offers each of its attachments in turn, with the progress bar. A replacement goes to the end of
// the list before the original leaves, so the attachment is never missing. Nothing happens for an item that is not a
// mail.
void replaceAttachments(const OutlookItemPtr& item, const ReplacementFor& replacementFor)
{
    ProgressShown progress(initialised(globals().ProgressForm), platform::system().ui().cursorPosition());
    SealboxTempFolder folder;
    if (!item || item->Class() != ol::olMail) return;
    item->Save();
    auto attachments = item->Attachments();
    const int n = attachments->Count();
    for (int i = 1, k = 1; i <= n; ++i, ++k) {
        progress.step(k, attachments->Count());
        auto attachment = attachments->Item(i);
        const std::optional<Replacement> replacement = replacementFor(*attachment, folder.path());
        if (!replacement) continue;
        attachments->Add(replacement->file.string(), 0, kAttachAtTheEnd, replacement->displayName);
        SealboxTempFolder::remove(replacement->file);
        attachment->Delete();
        // The next attachment has moved into place i.
        --i;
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
    replaceAttachments(item, [&](ol::Attachment& attachment, const fs::path& folder) -> std::optional<Replacement> {
        const std::string name = attachment.FileName();
        if (hasSealboxExtension(name)) return std::nullopt;
        const std::string copyName = name + std::string(kSealboxExtension);
        const fs::path plain = folder / savableName(name);
        const fs::path copy = folder / copyName;
        attachment.SaveAsFile(plain.string());
        const std::string marking = protection.method == kGenericMethod ? std::string() : readMarking_(plain);
        protectAttachmentFile(protection, plain, copy, name, marking);
        SealboxTempFolder::remove(plain);
        return Replacement{copy, copyName};
    });
    return false;
}

bool SealboxCommands::decryptEmailAttachments(const OutlookItemPtr& item)
{
    AskedKeys keys;
    replaceAttachments(item, [&](ol::Attachment& attachment, const fs::path& folder) -> std::optional<Replacement> {
        const std::string name = attachment.FileName();
        if (!hasSealboxExtension(name)) return std::nullopt;
        const std::string plainName = name.substr(0, name.size() - kSealboxExtension.size());
        const fs::path copy = folder / savableName(name);
        const fs::path plain = folder / savableName(plainName);
        attachment.SaveAsFile(copy.string());
        const std::optional<SealboxResult> restored = restoreAttachmentFile(copy, plain, keys);
        SealboxTempFolder::remove(copy);
        // Without a key, or with one that does not open it, the attachment stays as it is.
        if (!restored) return std::nullopt;
        if (*restored != SealboxResult::Ok) {
            errorAbortBox(restoreFailureMessage(*restored, name));
            return std::nullopt;
        }
        return Replacement{plain, plainName};
    });
    return false;
}

bool SealboxCommands::sealboxECCEncrypt()
{
    const OutlookItemPtr mail = activeMail();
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
