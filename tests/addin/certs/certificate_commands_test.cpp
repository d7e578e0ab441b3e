/*
 * Tests the add-in's own-certificate commands in the simulated Outlook. Each test queues the
 * user's answers to dialogs and input boxes, clicks a ribbon handler by its registered name, then
 * checks the texts of the message boxes shown, the input boxes in the transcript, the files of the
 * certificate folder and the user data file. The fixture connects the module when built and
 * disconnects it when destroyed; the certificate folder lies in the profile's application data
 * folder, and several tests also set the global own-certificate name directly.
 */
#include "addin/certs/own_certificate.hpp"
#include "addin/core/add_in_fixture.hpp"
#include "addin/core/cert_list_form.hpp"
#include "addin/outlook/reading_pane.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_records.hpp"
#include "framework/handler_guard.hpp"
#include "sim/file_registry.hpp"
#include "support/test_files.hpp"

#include <cstdio>
#include <filesystem>

namespace {

using namespace mkw::addin;
using mkw::platform::DialogButton;
using mkw::sim::ScriptedAnswer;
using mkw::test::writeFile;
namespace fs = std::filesystem;

// Keys of module.ribbonHandlers; click looks them up with at, so a name that is not registered
// throws std::out_of_range.
constexpr const char* kShow = "rtOLExplorerControls0Controls0Controls0Controls1Click";
constexpr const char* kTest = "rtOLExplorerControls0Controls0Controls0Controls2Click";
constexpr const char* kGenerate = "rtMarkwardenOutlookControls0Controls4Controls0Controls9Click";
constexpr const char* kList = "rtMarkwardenOutlookControls0Controls1Controls0Controls10Click";
constexpr const char* kSave = "rtMarkwardenOutlookControls0Controls4Controls0Controls7Click";
constexpr const char* kAttach = "rtMarkwardenOutlookControls0Controls4Controls0Controls8Click";
constexpr const char* kAdminTest = "rtMarkwardenOutlookControls1Controls2Click";

// Runs python3 on a script with one argument; its standard output without the last line break.
std::string python(const std::string& script, const fs::path& argument)
{
    // Script and argument are each put in single quotes, so the shell passes them unexpanded; the
    // scripts used here hold no single quote.
    const std::string command = "/usr/bin/python3 -c '" + script + "' '" + argument.string() + "'";
    auto [status, out] = mkw::test::shell(command);
    // A nonzero status fails the test, but the output is still returned for the comparison that
    // follows.
    EXPECT_EQ(status, 0) << out;
    // print adds a line break, which the expected texts leave out.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

class CertificateCommands : public AddInTest {
protected:
    CertificateCommands()
    {
        // Every test starts with the module connected, as the host does before any click.
        module.OnConnection(outlook);
        certs = appData / "mkw_certs";
    }
    ~CertificateCommands() override { module.OnDisconnection(); }

    void writeUserData(const std::string& ecc)
    {
        // The certificate entry is always wrapped as the value of "ECC" in a top-level object.
        writeFile(appData / "MarkwardenUserData.json", "{\"ECC\":" + ecc + "}");
    }
    // The name is inserted unescaped; the names used hold no quote or backslash.
    void setCertName(const std::string& name) { writeUserData("{\"myCert\":\"" + name + "\"}"); }
    // Called directly, so an exception from the handler reaches the test itself.
    void click(const char* handler) { module.ribbonHandlers.at(handler)(nullptr, {}, false); }
    // The handler as the host calls it: an escaping error reaches the framework's error box.
    void clickGuarded(const char* handler)
    {
        module.guarded([&] { click(handler); });
    }
    // Answers are consumed in the order they are queued, one per dialog or input box the handler
    // shows.
    void answer(DialogButton button) { machine.user().expect(ScriptedAnswer::press(button)); }
    void type(const std::string& text) { machine.user().expect(ScriptedAnswer::input(text)); }
    std::vector<std::string> texts()
    {
        std::vector<std::string> shown;
        // Only the "text" field is kept, in the order the boxes were shown.
        for (const auto& box : boxes())
            shown.push_back(box.field("text"));
        return shown;
    }
    // Appending an empty element gives the folder with its trailing separator, as the messages
    // show it.
    std::string certsText() { return (certs / "").string(); }
    void makeFiles(const std::string& name, bool withPrivate, bool withPublic)
    {
        // The files hold placeholder bytes, not keys: enough for the commands that only test
        // whether files exist.
        fs::create_directories(certs);
        if (withPrivate) writeFile(certs / (name + ".private"), "key");
        if (withPublic) writeFile(certs / (name + ".public"), "certificate");
    }
    std::shared_ptr<mkw::sim::outlook::Item> openMail()
    {
        auto mail = std::make_shared<mkw::sim::outlook::Item>(mkw::platform::outlook::olMail);
        // The inspector is kept so a test can close it before opening the next mail.
        inspector = outlook.openInspector(mail);
        return mail;
    }

    // Initialised before module and before the constructor body, which derives certs from it.
    const fs::path appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    fs::path certs;
    std::shared_ptr<mkw::sim::outlook::Inspector> inspector;
    TAddInModule module;
};

// The own certificate's state, and what Show My Certificate and Test My Certificate say about it.
TEST_F(CertificateCommands, StateOfTheOwnCertificate)
{
    // The texts the state cases share; each holds the folder with its trailing separator.
    const std::string noName = "You have not yet created a Digital Certificate.\r(use the Generate My Certificate and "
                               "share it with your email correspondences)";
    const std::string noPrivate = "The Private Key of your Certificate is not in the necessary folder:\r" +
                                  certsText() + "\r(copy the Private Key back in the above folder)";
    const std::string noPublic = "The Public Key of your Certificate is not in the necessary folder:\r" + certsText();
    struct Case {
        std::string name;
        bool withPrivate, withPublic;
        int state;
        std::string show, test;
    };
    // Each case pairs a data file name and the presence of the two key files with the state
    // ECCCertTestOwnCert returns and the texts of Show and Test. The second case shows that key
    // files without a name still count as no certificate.
    const Case cases[] = {
        {"", false, false, 7, "You have no Certificate.\r(use the Generate My Certificate command)", noName},
        {"", true, true, 1, "You have no Certificate.\r(use the Generate My Certificate command)", noName},
        {"-", false, false, 6, "Your Certificate is: -", noPrivate},
        {"ann@example.org", false, true, 2, "Your Certificate is: ann@example.org", noPrivate},
        {"ann@example.org", true, false, 4, "Your Certificate is: ann@example.org", noPublic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\" " + std::to_string(c.state));
        // Each case starts without a folder, so no file of an earlier case is seen.
        fs::remove_all(certs);
        makeFiles(c.name, c.withPrivate, c.withPublic);
        setCertName(c.name);
        // A stale value proves that ECCCertTestOwnCert reads the name from the data file instead
        // of keeping the global one.
        globals().myECCCert.myECCCertName = "stale";
        EXPECT_EQ(module.ECCCertTestOwnCert(), c.state);
        EXPECT_EQ(globals().myECCCert.myECCCertName, c.name);
        // Cleared so texts() holds only the two boxes of Show and Test.
        machine.transcript().clear();
        click(kShow);
        click(kTest);
        EXPECT_EQ(texts(), (std::vector<std::string>{c.show, c.test}));
    }
}

TEST_F(CertificateCommands, ReadingTheNameNeedsTheCertificateEntry)
{
    // A cut-off file, an object without "ECC" and a document that is no object all throw.
    for (const char* damaged : {"{\"ECC\":", "{\"Other\":1}", "[1]"}) {
        SCOPED_TRACE(damaged);
        writeFile(appData / "MarkwardenUserData.json", damaged);
        EXPECT_ANY_THROW(module.getMyCertName());
    }
    // An empty certificate entry gives an empty name; a missing data file throws.
    writeUserData("{}");
    EXPECT_EQ(module.getMyCertName(), "");
    fs::remove(appData / "MarkwardenUserData.json");
    EXPECT_ANY_THROW(module.getMyCertName());
}

// Creating, testing, keeping and replacing the own certificate, as the user goes through the dialogs.
TEST_F(CertificateCommands, GenerateTestAndReplaceTheOwnCertificate)
{
    // The name "-" has no private key file, so the first box asks whether to create a certificate.
    setCertName("-");
    answer(DialogButton::Yes); // the private key of "-" is missing: create one
    answer(DialogButton::Ok);
    // Each unusable answer is asked for again: Cancel, an empty address, then a nine-character
    // password that opens no message box of its own.
    machine.user().expect(ScriptedAnswer::input(std::nullopt)); // Cancel asks again
    type("");
    type("ann@example.org");
    type("9 chars!!");
    type("5830274916"); // 10 characters, the admin test's password
    type("5830274961"); // typed again otherwise: both are asked for again
    answer(DialogButton::Ok);
    type("5830274916");
    type("5830274916");
    click(kGenerate);
    const std::vector<std::string> shown = texts();
    // Four boxes for the three queued dialog answers and the final message; shown[1] is the box
    // answered with Ok.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "The Private Key of your Certificate is not fully available in the necessary folder:\r" +
                            certsText() +
                            "\rShould a new Certificate be created?\r(if YES a new Certificate will be created; if NO "
                            "you need to copy the Private Key back in the above folder");
    EXPECT_EQ(shown[2], "WARNING - The two passwords are not the same\r(enter the password again, twice)");
    EXPECT_EQ(shown[3], "congratulation - your certificate has been created.\rIt has a public part and a private part. "
                        "Share the public part with everyone who should be able to send you encrypted "
                        "attachments.\rPath:" +
                            certsText() + "ann@example.org");
    auto inputs = machine.transcript().entries("input-box");
    // Eight input boxes: Cancel, empty, the address, the short password, two mismatched ones and
    // two matching ones.
    ASSERT_EQ(inputs.size(), 8u);
    EXPECT_EQ(inputs[0].field("caption"), "Generate Certificate for you");
    // Answers are recorded masked, one asterisk per character: nine for the short password.
    EXPECT_EQ(inputs[3].field("answer"), "*********");
    // Indices 4 to 7 are the four ten-character passwords.
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_EQ(inputs[i].field("answer"), "**********") << i;
    EXPECT_EQ(inputs[5].field("prompt"), "Enter your certificate password again");
    EXPECT_TRUE(fs::exists(certs / "ann@example.org.public"));
    EXPECT_TRUE(fs::exists(certs / "ann@example.org.private"));
    // The folder created is the owner's alone; only the permission bits are compared.
    EXPECT_EQ(fs::status(certs).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(globals().myECCCert.myECCCertName, "ann@example.org");
    EXPECT_EQ(globals().myECCCert.myECCCertPasswd, ""); // the password is not kept
    // Python reads the data file independently of the add-in's own parser; the expected text is
    // Python's printing of the dict.
    EXPECT_EQ(
        python("import json,sys; print(json.load(open(sys.argv[1]))[\"ECC\"])", appData / "MarkwardenUserData.json"),
        "{'myCert': 'ann@example.org'}");

    // Test My Certificate with the right key and another one; the key is typed masked.
    machine.transcript().clear();
    // The first password is the one the files were made with, the second differs in its last
    // digit.
    type("5830274916");
    click(kTest);
    type("5830274917");
    click(kTest);
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "Congratlation your Certificate (ann@example.org) and Key are matching and work properly",
                           "Warning. Your entered Certificate Key is not correct\r(please try again)"}));
    // The key is asked for once per click, each time in a masked input box.
    inputs = machine.transcript().entries("input-box");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].field("caption"), "Which key protects your Certificate: ann@example.org");
    EXPECT_EQ(inputs[0].field("answer"), "**********");

    // The admin test uses the password of the settings, by default the one the files were made with.
    machine.transcript().clear();
    click(kAdminTest);
    // Changing CertSelfTestPassword makes the second admin test use a password the files were not
    // made with.
    machine.registry()
        .openKey(mkw::platform::RootKey::LocalMachine, "\\SOFTWARE\\MARK_WARDEN", true)
        ->writeString("CertSelfTestPassword", "another one");
    click(kAdminTest);
    EXPECT_EQ(texts(), (std::vector<std::string>{"ok", "error"}));

    // A complete certificate kept: nothing else is shown and nothing changes.
    const std::string publicBefore = mkw::sim::readFileBytes(certs / "ann@example.org.public");
    // An extra member in the certificate entry, which the replacement further down drops.
    writeUserData("{\"myCert\":\"ann@example.org\",\"extra\":1}");
    machine.transcript().clear();
    // No keeps the certificate: one question and nothing else.
    answer(DialogButton::No);
    click(kGenerate);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0],
              "You have a Digital Certificate for: ann@example.org\rthe certificate is in the folder: " + certsText() +
                  "\rShould a new Certificate be created? if so the current one will be overwritten and "
                  "cannot be used anymore\"\r(WARNING: if YES the current Certificate will be "
                  "overwritten)\r(if NO the current Certificate will stay in place)");
    // Byte for byte unchanged.
    EXPECT_EQ(mkw::sim::readFileBytes(certs / "ann@example.org.public"), publicBefore);

    // Replaced: new files, and "ECC" holds only the name again.
    answer(DialogButton::Yes);
    answer(DialogButton::Ok);
    type("ann@example.org");
    type("a new password ß");
    type("a new password ß");
    click(kGenerate);
    // New key files are written under the same name.
    EXPECT_NE(mkw::sim::readFileBytes(certs / "ann@example.org.public"), publicBefore);
    EXPECT_EQ(
        python("import json,sys; print(json.load(open(sys.argv[1]))[\"ECC\"])", appData / "MarkwardenUserData.json"),
        "{'myCert': 'ann@example.org'}");
    // The new password opens the new key and the old one no longer does.
    EXPECT_TRUE(module.testECCCert("ann@example.org", "a new password ß"));
    EXPECT_FALSE(module.testECCCert("ann@example.org", "5830274916"));
    // No password ever reaches the transcript.
    for (const auto& entry : machine.transcript().entries())
        for (const auto& [name, value] : entry.fields) {
            EXPECT_EQ(value.find("5830274916"), std::string::npos) << name;
            EXPECT_EQ(value.find("a new password"), std::string::npos) << name;
        }
}

TEST_F(CertificateCommands, AnExistingCertificateFolderIsMadeTheUsersAlone)
{
    fs::create_directories(certs);
    // The folder is first opened to everyone, so the check below proves generation narrows an
    // existing folder.
    fs::permissions(certs, fs::perms::all);
    setCertName("");
    answer(DialogButton::Ok);
    answer(DialogButton::Ok);
    type("ann@example.org");
    type("long enough password");
    type("long enough password");
    click(kGenerate);
    // The folder becomes owner-only and each key file readable and writable by its owner alone.
    EXPECT_EQ(fs::status(certs).permissions(), fs::perms::owner_all);
    for (const char* file : {"ann@example.org.public", "ann@example.org.private"})
        EXPECT_EQ(fs::status(certs / file).permissions(), fs::perms::owner_read | fs::perms::owner_write) << file;
}

TEST_F(CertificateCommands, FailedCreationIsReportedTwice)
{
    struct Case {
        const char* what;
        std::string address;
        bool folderIsAFile;
    };
    // One address with a folder part, and a certificate folder path taken by a plain file.
    const Case cases[] = {{"address with a folder part", "../ann@example.org", false},
                          {"certificate folder cannot be made", "ann@example.org", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(certs);
        if (c.folderIsAFile) writeFile(certs, "not a folder");
        setCertName("");
        // Set beforehand so the test proves a failure clears the name.
        globals().myECCCert.myECCCertName = "before";
        machine.transcript().clear();
        answer(DialogButton::Ok);
        answer(DialogButton::Ok);
        type(c.address);
        type("long enough password");
        type("long enough password");
        click(kGenerate);
        auto shown = texts();
        // shown[1] is the box answered with the second Ok; its text is not checked.
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[0], "You have not yet created a Digital Certificate (Public/Private Key-Pair to encrypt "
                            "attachments.\r(the certificate will be created now)");
        EXPECT_EQ(shown[2], "unable to create certificate");
        EXPECT_EQ(shown[3], "ERROR - You have not generated a Private/Public Key-Pair, therefore no encryption "
                            "possible\r(generate a Public/Private Key-Pair)");
        // After a failure both the global name and the data file hold an empty name.
        EXPECT_EQ(globals().myECCCert.myECCCertName, "");
        EXPECT_EQ(module.getMyCertName(), "");
        // Checks that no public file lands in the folder above the application data folder.
        EXPECT_FALSE(fs::exists(appData.parent_path() / "ann@example.org.public"));
    }
}

TEST_F(CertificateCommands, ShowAvailablePublicKeys)
{
    // Without the folder the listing fails and the window is not shown.
    clickGuarded(kList);
    // One error box from the guarded click, and no certificate window was opened.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(machine.transcript().entries("form-close").empty());

    // A private key alone lists nothing: only ".public" files in any letter case count, not other
    // files or a folder named like one.
    makeFiles("bob@example.org", false, true);
    makeFiles("ann@example.org", true, true);
    writeFile(certs / "CAROL@EXAMPLE.ORG.PUBLIC", "x");
    writeFile(certs / "notes.txt", "x");
    fs::create_directories(certs / "folder.public");
    // The scripted window is closed as soon as it is shown.
    machine.user().expect(ScriptedAnswer::form("frmCertList", {{mkw::sim::FormAction::Kind::Close, "", ""}}));
    click(kList);
    // Extensions are stripped, and the order ignores letter case: sorted by bytes the upper-case
    // name would come first.
    EXPECT_EQ(globals().frmCertList->ListBox1.Items,
              (std::vector<std::string>{"ann@example.org", "bob@example.org", "CAROL@EXAMPLE.ORG"}));
    EXPECT_EQ(machine.transcript().entries("form-close").size(), 1u);
}

// The ".public" file of a certificate content.
std::string publicFileOf(const mkw::TECCCertificateContent& content, const fs::path& scratch)
{
    mkw::TECCCertificateContent sealed = content;
    // The check value is computed from the content before writing, as a real certificate carries
    // it.
    sealed.CRC = mkw::EccContentCRC(sealed);
    const fs::path file = scratch / "made.public";
    EXPECT_TRUE(mkw::TECCCertificate::CreateFrom(sealed).ToFile(file.string()));
    // The file is written to a scratch path and read back, giving the exact bytes an attachment
    // would hold.
    return mkw::sim::readFileBytes(file);
}

// A new self-signed certificate's content; expiration days and a start date (days since 1899-12-30) as CreateNew
// takes them.
mkw::TECCCertificateContent newCertificate(const std::string& issuer, int expirationDays = 0, double startDate = 0)
{
    return mkw::TECCCertificateSecret::CreateNew(nullptr, issuer, expirationDays, startDate, true).Content();
}

// Public certificates saved from the attachments of the open mail: new ones saved, existing ones replaced as the user
// answers, everything else named with the reason it is not saved.
TEST_F(CertificateCommands, SavePublicCertificatesFromAttachments)
{
    // Real public files, so the attachments pass every check but their names.
    const std::string bob = publicFileOf(newCertificate("bob@example.org"), appData);
    const std::string carol = publicFileOf(newCertificate("carol@example.org"), appData);
    const std::string report0 = "INFORMATION: 0 public certificates saved";
    struct Attached {
        std::string name, content;
    };
    struct Case {
        const char* what;
        std::vector<std::string> existing; // already in the folder, with the content "old"
        std::vector<Attached> attachments;
        std::vector<DialogButton> answers;
        int questions;
        int saved;
        std::vector<Attached> written;    // files of the folder and the content they now hold
        std::vector<std::string> refused; // the lines of the warning, in order
    };
    // Each case gives the files already there, the attachments, the answers queued, how many
    // questions and saved files to expect, the files and contents that must result, and the lines
    // of the warning.
    const Case cases[] = {
        {"two new ones, other files ignored",
         {},
         {{"bob@example.org.public", bob}, {"letter.txt", "text"}, {"carol@example.org.PUBLIC", carol}},
         {},
         0,
         2,
         {{"bob@example.org.public", bob}, {"carol@example.org.PUBLIC", carol}},
         {}},
        {"both exist, All at the first question",
         {"bob@example.org.public", "carol@example.org.public"},
         {{"bob@example.org.public", bob}, {"carol@example.org.public", carol}},
         {DialogButton::All},
         1,
         2,
         {{"bob@example.org.public", bob}, {"carol@example.org.public", carol}},
         {}},
        {"an existing one kept, a new one saved",
         {"bob@example.org.public"},
         {{"bob@example.org.public", bob}, {"carol@example.org.public", carol}},
         {DialogButton::No},
         1,
         1,
         {{"carol@example.org.public", carol}},
         {}},
        {"Yes then No",
         {"bob@example.org.public", "carol@example.org.public"},
         {{"bob@example.org.public", bob}, {"carol@example.org.public", carol}},
         {DialogButton::Yes, DialogButton::No},
         2,
         1,
         {{"bob@example.org.public", bob}},
         {}},
        {"the existing file in another letter case is the one replaced",
         {"Bob@Example.org.PUBLIC"},
         {{"bob@example.org.public", bob}},
         {DialogButton::Yes},
         1,
         1,
         {{"Bob@Example.org.PUBLIC", bob}},
         {}},
        {"not a certificate",
         {},
         {{"mallory.public", "{\"Base64\":\"AAAA\"}"}, {"x.public", ""}},
         {},
         0,
         0,
         {},
         {"mallory.public - it holds no valid certificate", "x.public - it holds no valid certificate"}},
        {"names with path parts",
         {},
         {{"../escaped.public", bob}, {"..\\escaped.public", bob}, {"/tmp/escaped.public", bob}, {".public", bob}},
         {},
         0,
         0,
         {},
         {"../escaped.public - its name holds a folder part", "..\\escaped.public - its name holds a folder part",
          "/tmp/escaped.public - its name holds a folder part", ".public - it was made for bob@example.org, not for "}},
        {"names that disagree with the certificate, one of them the user's own",
         {"bob@example.org.public"},
         {{"bob@example.org.public", carol}, {"ann@example.org.public", carol}, {"ANN@EXAMPLE.ORG.public", bob}},
         {},
         0,
         0,
         {},
         {"bob@example.org.public - it was made for carol@example.org, not for bob@example.org",
          "ann@example.org.public - it would replace your own certificate",
          "ANN@EXAMPLE.ORG.public - it would replace your own certificate"}},
    };
    // The user's own name, so an attachment of that name in any letter case is refused.
    globals().myECCCert.myECCCertName = "ann@example.org";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, with each existing file holding "old".
        fs::remove_all(certs);
        fs::create_directories(certs);
        for (const auto& name : c.existing)
            writeFile(certs / name, "old");
        auto mail = openMail();
        for (const auto& a : c.attachments)
            mail->attachments->attach(a.name, a.content);
        machine.transcript().clear();
        for (DialogButton b : c.answers)
            answer(b);
        click(kSave);
        auto shown = texts();
        const std::size_t warnings = c.refused.empty() ? 0 : 1;
        // One box per question, at most one warning, and the final count.
        ASSERT_EQ(shown.size(), static_cast<size_t>(c.questions) + warnings + 1);
        EXPECT_EQ(shown.back(), "INFORMATION: " + std::to_string(c.saved) + " public certificates saved");
        if (c.questions > 0) {
            // The first question always names the first attachment, the one found existing first
            // in these cases.
            EXPECT_EQ(shown[0], "WARNING - Certifcate exists already: " + c.attachments[0].name +
                                    "\r(press Yes to override this file, ALL to override all files, no to keep the "
                                    "existing file)");
        }
        if (warnings) {
            std::string lines;
            for (const auto& line : c.refused)
                lines += "\r" + line;
            EXPECT_EQ(shown[shown.size() - 2], "WARNING - These public certificates are not saved:" + lines +
                                                   "\r(ask their senders for their Markwarden PUBLIC key)");
        }
        // The folder must hold exactly the existing files plus any new names. In "Yes then No" the
        // names stay the same two, and only the first file's content must now be the certificate.
        std::vector<std::string> expectedFiles = c.existing;
        for (const auto& [name, content] : c.written) {
            if (std::find(expectedFiles.begin(), expectedFiles.end(), name) == expectedFiles.end())
                expectedFiles.push_back(name);
            EXPECT_EQ(mkw::sim::readFileBytes(certs / name), content) << name;
        }
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(certs))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        std::sort(expectedFiles.begin(), expectedFiles.end());
        EXPECT_EQ(files, expectedFiles);
        // No attachment with a path part may land outside the folder.
        EXPECT_FALSE(fs::exists(appData / "escaped.public"));
        // Closed so the next case's mail is the one the command sees.
        outlook.closeInspector(inspector);
    }

    // No open mail: nothing saved. An attachment that cannot be saved (the folder is gone: neither the attachment nor
    // the temporary file it is saved to can be written) ends the loop after the count is shown.
    machine.transcript().clear();
    // Without an open mail only the count of zero is shown.
    click(kSave);
    auto mail = openMail();
    mail->attachments->attach("bob@example.org.public", bob);
    mail->attachments->attach("carol@example.org.public", carol);
    fs::remove_all(certs);
    // The second report0 comes from this click, shown before the exception leaves the handler.
    EXPECT_THROW(click(kSave), std::runtime_error);
    EXPECT_EQ(texts(), (std::vector<std::string>{report0, report0}));
}

// A certificate is saved only when it can be used: one whose key is no point of the curve, whose self-signature does
// not verify or whose dates are past is named with the reason, and the folder keeps no file of it. A certificate
// beside a private key file is the user's own, whatever name the data file gives, and is never replaced this way;
// the name of an attachment is shown readably.
TEST_F(CertificateCommands, UnsoundCertificatesAreNotSaved)
{
    mkw::TECCCertificateContent offCurve = newCertificate("eve@example.org");
    offCurve.Signed.PublicKey = {0x02};
    offCurve.Signed.PublicKey[32] = 1; // x = 1: x^3 - 3x + b is no square modulo p
    // One flipped bit of the signature.
    mkw::TECCCertificateContent badSignature = newCertificate("eve@example.org");
    badSignature.Signature[10] ^= 1;
    // 2017-01-01 (day 42736) and 100 days on.
    const mkw::TECCCertificateContent expired = newCertificate("eve@example.org", 100, 42736);
    const std::string sound = publicFileOf(newCertificate("dave@example.org"), appData);

    fs::create_directories(certs);
    writeFile(certs / "dave@example.org.private", "an older key of the user's");
    auto mail = openMail();
    mail->attachments->attach("eve@example.org.public", publicFileOf(offCurve, appData));
    mail->attachments->attach("eve@example.org.public", publicFileOf(badSignature, appData));
    mail->attachments->attach("eve@example.org.public", publicFileOf(expired, appData));
    // Upper case in the attachment's name does not get round the own-certificate check.
    mail->attachments->attach("DAVE@example.org.public", sound);
    // The literal is split so that "d" is not read as part of the \x01 escape; the expected text
    // shows both bytes escaped with lower-case hex.
    mail->attachments->attach("b\x01"
                              "d\xFF.public",
                              sound);
    click(kSave);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"WARNING - These public certificates are not saved:\r"
                                        "eve@example.org.public - its key is not a point of the curve P-256\r"
                                        "eve@example.org.public - its signature does not verify with its own key\r"
                                        "eve@example.org.public - it expired on 2017-04-11\r"
                                        "DAVE@example.org.public - it would replace your own certificate\r"
                                        "b\\x01d\\xff.public - it was made for dave@example.org, not for b\\x01d\\xff\r"
                                        "(ask their senders for their Markwarden PUBLIC key)",
                                        "INFORMATION: 0 public certificates saved"}));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(certs))
        files.push_back(entry.path().filename().string());
    // Only the private key file is left: no refused certificate was written, not even temporarily.
    EXPECT_EQ(files, std::vector<std::string>{"dave@example.org.private"});
}

// The question about a certificate held already shows the attachment's name readably, whatever its bytes.
TEST_F(CertificateCommands, TheQuestionShowsTheNameReadably)
{
    const std::string name = "b\x01ob@example.org\x7F.public"; // packs as bob@example.org
    fs::create_directories(certs);
    // A file of exactly this name exists, so the question is asked.
    writeFile(certs / name, "old");
    auto mail = openMail();
    mail->attachments->attach(name, publicFileOf(newCertificate("bob@example.org"), appData));
    answer(DialogButton::No);
    click(kSave);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"WARNING - Certifcate exists already: b\\x01ob@example.org\\x7f.public\r"
                                        "(press Yes to override this file, ALL to override all files, no to "
                                        "keep the existing file)",
                                        "INFORMATION: 0 public certificates saved"}));
}

// A private key file cut short, of a length no key file has, or larger than any is damaged: Test My Certificate
// says so without asking for the password. Damage inside the encrypted part cannot be told from a wrong password.
TEST_F(CertificateCommands, TestMyCertificateTellsADamagedKeyFile)
{
    fs::create_directories(certs);
    // Real key files, so the length checks and the decryption run on an actual key file.
    ASSERT_TRUE(mkw::ECCCreateKeyFiles(certsText(), "ann@example.org", "long enough password"));
    setCertName("ann@example.org");
    const fs::path keyFile = certs / "ann@example.org.private";
    const std::string whole = mkw::sim::readFileBytes(keyFile);
    std::string changed = whole;
    // One bit flipped in the middle changes bytes inside the encrypted part without changing the
    // length.
    changed[whole.size() / 2] ^= 1;
    const std::string damaged = "Warning. The Private Key of your Certificate is damaged:\r" + keyFile.string() +
                                "\r(copy an intact Private Key back in the folder, or generate a new Certificate)";
    const std::string notCorrect = "Warning. Your entered Certificate Key is not correct\r(please try again)";
    struct Case {
        const char* what;
        std::string content;
        // A reference, so the loop can tell the password case by comparing addresses.
        const std::string& shown;
    };
    const Case cases[] = {
        {"48 bytes", whole.substr(0, 48), damaged},
        {"cut inside a block", whole.substr(0, whole.size() - 5), damaged},
        {"over 1 MiB", whole + std::string(1 << 20, '\0'), damaged},
        {"a byte changed inside", changed, notCorrect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(keyFile, c.content);
        machine.transcript().clear();
        // Only the password case queues an answer: a damaged file is reported before the key is
        // asked for.
        if (&c.shown == &notCorrect) type("long enough password");
        click(kTest);
        EXPECT_EQ(texts(), std::vector<std::string>{c.shown});
        // No input box at all for the damaged files, one for the changed byte.
        EXPECT_EQ(machine.transcript().entries("input-box").size(), &c.shown == &notCorrect ? 1u : 0u);
    }
}

TEST_F(CertificateCommands, AttachMyPublicKey)
{
    globals().myECCCert.myECCCertName = "ann@example.org";
    auto mail = openMail();
    mail->attachments->attach("first.txt", "text");
    // Without the public file an Abort box is shown and the mail keeps its single attachment.
    click(kAttach);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].field("text"), "ERROR: Your Public Key File does not exist\r(copy the file back to the folder, "
                                      "or restart Outlook to generate a new certificate)");
    EXPECT_EQ(shown[0].field("buttons"), "Abort");
    EXPECT_EQ(mail->attachments->Count(), 1);

    // The public file now exists, so it is attached as the second item and the mail is saved once.
    makeFiles("ann@example.org", false, true);
    click(kAttach);
    ASSERT_EQ(mail->attachments->Count(), 2);
    auto last = mail->attachments->Item(2);
    EXPECT_EQ(last->FileName(), "ann@example.org.public");
    EXPECT_EQ(last->DisplayName(), "ann@example.org");
    EXPECT_EQ(mail->attachments->items()[1]->content(), "certificate");
    EXPECT_EQ(mail->saves, 1);
    EXPECT_EQ(boxes().size(), 1u);

    // Not a mail: nothing happens.
    auto appointment = std::make_shared<mkw::sim::outlook::Item>(mkw::platform::outlook::olAppointment);
    // An appointment is no mail: nothing is attached or saved.
    outlook.openInspector(appointment);
    click(kAttach);
    EXPECT_EQ(appointment->attachments->Count(), 0);
    EXPECT_EQ(appointment->saves, 0);
}

TEST_F(CertificateCommands, StartUpReadsTheName)
{
    setCertName("ann@example.org");
    // Advancing the simulated loop runs the start-up steps that read the name.
    machine.loop().advance(500);
    EXPECT_EQ(globals().myECCCert.myECCCertName, "ann@example.org");
}

TEST_F(CertificateCommands, ADamagedDataFileIsReportedAtStartUpAndTheStartUpGoesOn)
{
    writeFile(appData / "MarkwardenUserData.json", "{\"ECC\":");
    // Creates the message key under the current user, which the later start-up step writes into.
    machine.registry().openKey(mkw::platform::RootKey::CurrentUser, kOutlook16MessageKey, true);
    globals().myECCCert.myECCCertName = "kept";
    machine.transcript().clear();
    machine.loop().advance(500);
    const auto shown = texts();
    // The damaged data file is reported exactly once.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& text) {
                                return text.find("MarkwardenUserData.json cannot be used") != std::string::npos;
                            }),
              1);
    // The name already held is kept.
    EXPECT_EQ(globals().myECCCert.myECCCertName, "kept");
    EXPECT_EQ(mkw::sim::readFileBytes(appData / "MarkwardenUserData.json"), "{\"ECC\":"); // never overwritten
    // The steps after it still ran.
    EXPECT_EQ(machine.registry()
                  .openKey(mkw::platform::RootKey::CurrentUser, kOutlook16MessageKey, false)
                  ->readDword(kDisableReadingPaneCompose),
              1u);
}

} // namespace
