#include "addin/certs/certificate_commands.hpp"

#include "addin/certs/certificate_checks.hpp"
#include "addin/certs/own_certificate.hpp"
#include "addin/config/configuration.hpp"
#include "addin/core/add_in_globals.hpp"
#include "addin/core/cert_list_form.hpp"
#include "addin/core/special_folder.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/docprops/user_data_file.hpp"
#include "addin/marking/text_helpers.hpp"
#include "addin/outlook/item_props.hpp"
#include "crypto/cert_wrapper.hpp"
#include "platform/system.hpp"
#include "text/ascii_case.hpp"
#include "text/bounded_text.hpp"
#include "text/readable_text.hpp"

#include "json/temporary_file.hpp"
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace mkw::addin {

using framework::TadxRibbonCustomControl;
using platform::DialogButton;
using platform::RibbonControlRef;
namespace fs = std::filesystem;

namespace {

// The admin self-test's password, unless the registry names another one.
constexpr const char* kSelfTestPasswordSetting = "CertSelfTestPassword";
constexpr const char* kDefaultSelfTestPassword = "5830274916";
constexpr int kAttachAtTheEnd = INT_MAX;

// Each own-certificate state bit: the per-user data file names no certificate, the private key file or the public
// certificate file of the name is missing.
constexpr int kNoName = 1;
constexpr int kNoPrivateFile = 2;
constexpr int kNoPublicFile = 4;

bool fileExists(const std::string& file)
{
    std::error_code ec;
    return fs::exists(file, ec);
}

// A public certificate's file name ends with ".public", in any letter case.
bool hasPublicExtension(std::string_view name)
{
    return text::endsWithIgnoringAsciiCase(name, kPublicExtension);
}

// Lines beyond these are counted: a mail may carry any number of attachments.
constexpr text::ListLimits kListedCertificates{20, 1024};
// Enough to know a file by, short enough that a message naming several stays on the screen.
constexpr std::size_t kShownNameBytes = 200;

std::string shownName(const std::string& name)
{
    return text::readableText(name, kShownNameBytes);
}

// A received certificate attachment, saved into a temporary file of the certificate folder and loaded from there.
class ReceivedCertificate {
public:
    // Raises when the attachment cannot be saved.
    ReceivedCertificate(platform::outlook::Attachment& attachment, const fs::path& folder) : temp_(folder)
    {
        if (temp_.fd() < 0)
            throw std::runtime_error("the certificate " + shownName(attachment.FileName()) +
                                     " cannot be saved: " + std::strerror(temp_.error()));
        // The attachment is saved into it by its name.
        temp_.close();
        attachment.SaveAsFile(temp_.path().string());
        loaded_ = certificate_.FromFile(temp_.path().string());
    }

    // Why it is not saved as the certificate of the address: empty when it may be.
    std::string fault(const std::string& address) const
    {
        if (!loaded_) return "it holds no valid certificate";
        const std::string unusable = unusableReason(certificate_);
        return unusable.empty() ? otherAddressReason(certificate_, address) : unusable;
    }

    // Moves it into place; raises when it cannot.
    void saveAs(const fs::path& target)
    {
        if (!temp_.renameOver(target))
            throw std::runtime_error("the certificate " + shownName(target.filename().string()) + " cannot be saved");
    }

private:
    json::TemporaryFile temp_;
    TECCCertificate certificate_;
    bool loaded_ = false;
};

struct NotSaved {
    std::string name;
    std::string reason;
};

std::string notSavedMessage(const std::vector<NotSaved>& refused)
{
    std::vector<std::string> lines;
    for (const NotSaved& r : refused)
        lines.push_back(shownName(r.name) + " - " + r.reason);
    return "WARNING - These public certificates are not saved:\r" +
           text::joinedFirst(lines, "\r", kListedCertificates) +
           "\r(ask their senders for their Markwarden PUBLIC key)";
}

} // namespace

CertificateCommands::CertificateCommands(const framework::TadxCOMAddInModule& host, RibbonHandlers& ribbon)
    : host_(host)
{
    using C = CertificateCommands;
    bindClick(ribbon, "rtOLExplorerControls0Controls0Controls0Controls1Click", *this,
              &C::rtOLExplorerControls0Controls0Controls0Controls1Click);
    bindClick(ribbon, "rtOLExplorerControls0Controls0Controls0Controls2Click", *this,
              &C::rtOLExplorerControls0Controls0Controls0Controls2Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls4Controls0Controls9Click", *this,
              &C::rtMarkwardenOutlookControls0Controls4Controls0Controls9Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls1Controls0Controls10Click", *this,
              &C::rtMarkwardenOutlookControls0Controls1Controls0Controls10Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls4Controls0Controls7Click", *this,
              &C::rtMarkwardenOutlookControls0Controls4Controls0Controls7Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls4Controls0Controls8Click", *this,
              &C::rtMarkwardenOutlookControls0Controls4Controls0Controls8Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls1Controls2Click", *this,
              &C::rtMarkwardenOutlookControls1Controls2Click);
}

void CertificateCommands::LoadUserConfiguration()
{
    // The file is prepared at every start; doing it here as well keeps the name readable on a first start whatever
    // the order of the start-up work.
    prepareUserDataFile(userDataFilePath());
    globals().myECCCert.myECCCertName = getMyCertName();
    settleKeyPairFiles();
}

std::string CertificateCommands::getMyCertName()
{
    return myCertName(readUserData());
}

bool CertificateCommands::testECCCert(const std::string& certName, const std::string& certPasswd)
{
    static const Bytes kSelfTestText{'1', '2', '3'};
    Bytes plain = kSelfTestText;
    Bytes encrypted = ECCEncryptWithCert(plain, findCertFile(certName, true));
    Bytes decrypted = ECCDecryptWithKey(encrypted, findCertFile(certName, false), certPasswd);
    const bool matching = decrypted == kSelfTestText;
    WipeBytes(decrypted);
    return matching;
}

int CertificateCommands::ECCCertTestOwnCert()
{
    const std::string name = getMyCertName();
    // A pair a host ended half-way through replacing is made whole before it is looked at.
    settleKeyPairFiles();
    int state = name.empty() ? kNoName : 0;
    if (!fileExists(findCertFile(name, false))) state += kNoPrivateFile;
    if (!fileExists(findCertFile(name, true))) state += kNoPublicFile;
    std::string& held = globals().myECCCert.myECCCertName;
    if (name != held) held = name;
    return state;
}

bool CertificateCommands::ECCCertCheckOwnCert()
{
    const int state = ECCCertTestOwnCert();
    bool create = false;
    const std::string folder = certFolder().string();
    const auto yesNo = std::vector<DialogButton>{DialogButton::Yes, DialogButton::No};
    if (state & kNoName) {
        informationBox("You have not yet created a Digital Certificate (Public/Private Key-Pair to encrypt "
                       "attachments.\r(the certificate will be created now)");
        create = true;
    } else if (state & kNoPrivateFile) {
        create = warningQuestion("The Private Key of your Certificate is not fully available in the necessary "
                                 "folder:\r" +
                                     folder +
                                     "\rShould a new Certificate be created?\r(if YES a new Certificate will "
                                     "be created; if NO you need to copy the Private Key back in the above "
                                     "folder",
                                 yesNo) == DialogButton::Yes;
    } else if (state & kNoPublicFile) {
        create = warningQuestion("The Public Key of your Certificate is not fully available in the necessary "
                                 "folder:\r" +
                                     folder + "\rShould a new Certificate be created?",
                                 yesNo) == DialogButton::Yes;
    }
    if (state == 0) {
        create = warningQuestion("You have a Digital Certificate for: " + getMyCertName() +
                                     "\rthe certificate is in the folder: " + folder +
                                     "\rShould a new Certificate be created? if so the current one will be "
                                     "overwritten and cannot be used anymore\"\r(WARNING: if YES the current "
                                     "Certificate will be overwritten)\r(if NO the current Certificate will stay in "
                                     "place)",
                                 yesNo) == DialogButton::Yes;
    }
    if (create && ECCCreateOwnCert()) {
        json::Value data = readUserData();
        setMyCertName(data, globals().myECCCert.myECCCertName);
        writeUserData(data);
        return true;
    }
    return !create && state == 0;
}

// Show My Certificate.
void CertificateCommands::rtOLExplorerControls0Controls0Controls0Controls1Click(TadxRibbonCustomControl*,
                                                                                const RibbonControlRef&, bool)
{
    const std::string name = getMyCertName();
    if (!name.empty())
        informationBox("Your Certificate is: " + name);
    else
        warningBox("You have no Certificate.\r(use the Generate My Certificate command)");
}

// Test My Certificate.
void CertificateCommands::rtOLExplorerControls0Controls0Controls0Controls2Click(TadxRibbonCustomControl*,
                                                                                const RibbonControlRef&, bool)
{
    const int state = ECCCertTestOwnCert();
    // A key file cut short is told apart from a wrong password before one is asked for.
    const std::string keyFile = findCertFile(getMyCertName(), false);
    if (state == 0 && ECCKeyFileCondition(keyFile) == KeyFileCondition::Damaged) {
        warningBox("Warning. The Private Key of your Certificate is damaged:\r" + keyFile +
                   "\r(copy an intact Private Key back in the folder, or generate a new Certificate)");
    } else if (state == 0) {
        const std::string name = getMyCertName();
        std::optional<std::string> answer = platform::system().ui().inputBox(
            {"Which key protects your Certificate: " + name, "Enter Certificate Key", std::string(), true});
        std::string key = answer.value_or(std::string());
        WipeTextOnExit wipeKey(key);
        if (answer) WipeText(*answer);
        const bool matching = testECCCert(name, key);
        if (matching)
            informationBox("Congratlation your Certificate (" + name + ") and Key are matching and work properly");
        else
            warningBox("Warning. Your entered Certificate Key is not correct\r(please try again)");
    } else if (state & kNoName) {
        warningBox("You have not yet created a Digital Certificate.\r(use the Generate My Certificate and share it "
                   "with your email correspondences)");
    } else if (state & kNoPrivateFile) {
        warningBox("The Private Key of your Certificate is not in the necessary folder:\r" + certFolder().string() +
                   "\r(copy the Private Key back in the above folder)");
    } else {
        warningBox("The Public Key of your Certificate is not in the necessary folder:\r" + certFolder().string());
    }
}

// Generate my Certificate, on the compose tab and the explorer tab.
void CertificateCommands::rtMarkwardenOutlookControls0Controls4Controls0Controls9Click(TadxRibbonCustomControl*,
                                                                                       const RibbonControlRef&, bool)
{
    if (!ECCCertCheckOwnCert())
        showPlainMessage("ERROR - You have not generated a Private/Public Key-Pair, therefore no encryption possible\r"
                         "(generate a Public/Private Key-Pair)");
}

// Show Available Public Keys.
void CertificateCommands::rtMarkwardenOutlookControls0Controls1Controls0Controls10Click(TadxRibbonCustomControl*,
                                                                                        const RibbonControlRef&, bool)
{
    const fs::path folder = certFolder();
    std::vector<std::string> names;
    // A missing folder raises here, before the window is shown.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (hasPublicExtension(file) && !entry.is_directory())
            names.push_back(file.substr(0, file.size() - std::string_view(kPublicExtension).size()));
    }
    // The file system's listing order, as a case-insensitive one lists the names.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::make_pair(text::asciiUpperCase(a), a) < std::make_pair(text::asciiUpperCase(b), b);
    });
    TfrmCertList& list = *globals().frmCertList;
    list.ListBox1.Items = std::move(names);
    list.ListBox1.ItemIndex = -1;
    list.ShowModal();
}

// Save public certificates from the attachments of the open mail. A certificate is saved as the certificate of the
// address its name gives only when it is sound and records that address; the user's own certificate (the one of the
// private key) is never replaced this way.
void CertificateCommands::rtMarkwardenOutlookControls0Controls4Controls0Controls7Click(TadxRibbonCustomControl*,
                                                                                       const RibbonControlRef&, bool)
{
    const fs::path folder = certFolder();
    const std::string& ownName = globals().myECCCert.myECCCertName;
    int count = 0;
    std::vector<NotSaved> refused;
    auto report = [&] {
        if (!refused.empty()) warningBox(notSavedMessage(refused));
        informationBox("INFORMATION: " + std::to_string(count) + " public certificates saved");
    };
    try {
        if (auto mail = findActiveInspectorMail(host_.FOutlook)) {
            auto attachments = mail->Attachments();
            std::optional<DialogButton> answer;
            for (int i = 1; i <= attachments->Count(); ++i) {
                auto attachment = attachments->Item(i);
                const std::string name = attachment->FileName();
                if (!hasPublicExtension(name)) continue;
                // A name from a mail must stay in the certificate folder.
                if (!IsPlainFileName(name)) {
                    refused.push_back({name, "its name holds a folder part"});
                    continue;
                }
                const std::string address = name.substr(0, name.size() - std::string_view(kPublicExtension).size());
                const bool own = !ownName.empty() && text::equalsIgnoringAsciiCase(address, ownName);
                if (own || fileExists(findCertFile(address, false))) {
                    refused.push_back({name, "it would replace your own certificate"});
                    continue;
                }
                ReceivedCertificate received(*attachment, folder);
                if (std::string fault = received.fault(address); !fault.empty()) {
                    refused.push_back({name, std::move(fault)});
                    continue;
                }
                // The certificate of the address, whatever the letter case of its file's name.
                const std::string held = findCertFile(address, true);
                const bool exists = fileExists(held);
                if (exists && answer != DialogButton::All) {
                    answer = warningQuestion("WARNING - Certifcate exists already: " + shownName(name) +
                                                 "\r(press Yes to override this file, ALL to override all files, "
                                                 "no to keep the existing file)",
                                             {DialogButton::Yes, DialogButton::No, DialogButton::All});
                }
                if (answer == DialogButton::Yes || answer == DialogButton::All || !exists) {
                    received.saveAs(exists ? fs::path(held) : folder / name);
                    ++count;
                }
            }
        }
    } catch (...) {
        report();
        throw;
    }
    report();
}

// Attach my Public Key.
void CertificateCommands::rtMarkwardenOutlookControls0Controls4Controls0Controls8Click(TadxRibbonCustomControl*,
                                                                                       const RibbonControlRef&, bool)
{
    const std::string name = globals().myECCCert.myECCCertName;
    const std::string file = findCertFile(name, true);
    if (!fileExists(file)) {
        errorAbortBox("ERROR: Your Public Key File does not exist\r(copy the file back to the folder, or restart "
                      "Outlook to generate a new certificate)");
        return;
    }
    if (auto mail = findActiveInspectorMail(host_.FOutlook)) {
        mail->Attachments()->Add(file, 0, kAttachAtTheEnd, name);
        mail->Save();
    }
}

// The admin group's Test button: the own key pair against the self-test password.
void CertificateCommands::rtMarkwardenOutlookControls1Controls2Click(TadxRibbonCustomControl*, const RibbonControlRef&,
                                                                     bool)
{
    std::string password = readSetting(kSelfTestPasswordSetting, kDefaultSelfTestPassword);
    WipeTextOnExit wipePassword(password);
    const bool ok = testECCCert(globals().myECCCert.myECCCertName, password);
    showPlainMessage(ok ? "ok" : "error");
}

} // namespace mkw::addin
