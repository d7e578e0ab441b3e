#pragma once
// The Seal Box commands' tests: the module connected to the mail host, a compose window on a mail with attachments,
// the ribbon clicked as the host clicks it, and key files for the user and correspondents.

#include "addin/certs/own_certificate.hpp"
#include "addin/core/add_in_fixture.hpp"
#include "addin/ribbon/ribbon_layout.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/sealbox_open.hpp"
#include "crypto/sealbox_protect.hpp"
#include "sim/file_registry.hpp"
#include "support/test_files.hpp"

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace mkw::addin::test {

namespace fs = std::filesystem;
using mkw::platform::DialogButton;
using mkw::sim::ScriptedAnswer;

inline const std::string kSplit(ribbon::kSealBox);
inline const std::string kGeneric = kSplit + ".Menu.Generic";
inline const std::string kPinItem = kSplit + ".Menu.Pin";
inline const std::string kCertificate = kSplit + ".Menu.Certificate";
inline const std::string kDecrypt = kSplit + ".Menu.Decrypt";
inline const std::string kReadDecrypt = std::string(ribbon::kReadMailGroup) + ".SealBox.Menu.Decrypt";
inline const std::string kKeyPassword = "the key's password";

using mkw::test::writeFile;

// Whether each attachment of the mail is a PIN envelope that this PIN opens.
inline void expectAllOpenWith(const sim::outlook::Item& mail, const std::string& pin)
{
    for (const auto& attachment : mail.attachments->items()) {
        SealboxHeader header;
        std::istringstream in(attachment->content());
        ASSERT_EQ(SealboxReadHeader(in, header), SealboxResult::Ok) << attachment->FileName();
        EXPECT_EQ(SealboxCheckPin(header, pin), SealboxResult::Ok) << attachment->FileName();
    }
}

class SealboxTest : public AddInTest {
protected:
    SealboxTest()
    {
        module.OnConnection(outlook);
        certs = appData / "mkw_certs";
    }
    ~SealboxTest() override { module.OnDisconnection(); }

    // A click as the host makes it: a toggle gets its new state first.
    void click(const std::string& id)
    {
        auto* control = module.findRibbonControl(id);
        ASSERT_NE(control, nullptr) << id;
        module.ribbonAction({id}, !control->Pressed);
    }
    framework::TadxRibbonCustomControl& control(const std::string& id) { return *module.findRibbonControl(id); }
    void answer(DialogButton button) { machine.user().expect(ScriptedAnswer::press(button)); }
    void type(std::optional<std::string> text) { machine.user().expect(ScriptedAnswer::input(std::move(text))); }
    std::vector<std::string> texts()
    {
        std::vector<std::string> shown;
        for (const auto& box : boxes())
            shown.push_back(box.field("text"));
        return shown;
    }

    // A mail in a compose window, with these attachments (file name, content) and To recipients.
    std::shared_ptr<sim::outlook::Item> openMail(const std::vector<std::pair<std::string, std::string>>& attachments,
                                                 const std::vector<std::string>& to = {})
    {
        auto mail = std::make_shared<sim::outlook::Item>(platform::outlook::olMail);
        for (const auto& [name, content] : attachments)
            mail->attachments->attach(name, content);
        for (const auto& address : to)
            mail->to.push_back({"", address});
        inspector = outlook.openInspector(mail);
        // The marking's preparation of new mails is not under test here; only the Seal Box's re-draw runs.
        module.TimerOutlookInspector.setEnabled(false);
        machine.loop().advance(5);
        return mail;
    }
    // The attachments as (file name, content), in order.
    static std::vector<std::pair<std::string, std::string>> listOf(const sim::outlook::Item& mail)
    {
        std::vector<std::pair<std::string, std::string>> list;
        for (const auto& attachment : mail.attachments->items())
            list.emplace_back(attachment->FileName(), attachment->content());
        return list;
    }
    std::string prop(const std::shared_ptr<sim::outlook::Item>& mail, const std::string& name)
    {
        return getEmailUserProp(mail, name);
    }

    // Key files for an address in the certificate folder; the user's own pair is named in the per-user data file.
    void makeKeyPair(const std::string& address)
    {
        fs::create_directories(certs);
        ASSERT_TRUE(ECCCreateKeyFiles((certs / "").string(), address, kKeyPassword));
    }
    void makeOwnCertificate(const std::string& address)
    {
        makeKeyPair(address);
        writeFile(appData / "MarkwardenUserData.json", "{\"ECC\":{\"myCert\":\"" + address + "\"}}");
        globals().myECCCert.myECCCertName = address;
    }
    // A correspondent's pair made elsewhere; only the public part is held here.
    TECCCertificateSecret correspondent(const std::string& address)
    {
        const fs::path elsewhere = appData / "elsewhere";
        fs::create_directories(elsewhere);
        EXPECT_TRUE(ECCCreateKeyFiles((elsewhere / "").string(), address, kKeyPassword));
        fs::create_directories(certs);
        fs::copy_file(elsewhere / (address + ".public"), certs / (address + ".public"),
                      fs::copy_options::overwrite_existing);
        TECCCertificateSecret key;
        EXPECT_TRUE(
            key.LoadFromSecureFile((elsewhere / (address + ".private")).string(), kKeyPassword, kKeyFileRounds));
        return key;
    }
    // The header of an attachment's content.
    static SealboxResult headerOf(const std::string& content, SealboxHeader& header)
    {
        std::istringstream in(content);
        return SealboxReadHeader(in, header);
    }

    const fs::path appData = *machine.profile().folderPath(platform::CSIDL_APPDATA);
    fs::path certs;
    std::shared_ptr<sim::outlook::Inspector> inspector;
    TAddInModule module;
};

} // namespace mkw::addin::test
