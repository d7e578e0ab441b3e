// Names from outside through the host program, as a user and an attacker meet them: an attachment's name, from a mail
// being composed or from a received message, is the attachment's name only. Decrypt, a protection and a send write
// nothing but in the add-in's working folders, and every attachment keeps the name the user knows.

#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"
#include "support/file_tree.hpp"

#include <filesystem>
#include <functional>

namespace {

using namespace mkw::host;
namespace fs = std::filesystem;

// The texts of the message boxes shown.
std::vector<std::string> boxes(mkw::sim::Machine& machine)
{
    std::vector<std::string> texts;
    for (const auto& box : machine.transcript().entries("message-box"))
        texts.push_back(box.field("text"));
    return texts;
}

// The mail host started with the add-in on the configuration.
std::string started(const std::string& configuration)
{
    return R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" +
           configuration + R"("
register
start outlook
advance 600ms
)";
}

class Names : public HostTest {
protected:
    Names()
    {
        // Files of the user's that the names point at.
        fs::create_directories(appData / "mkw_certs");
        mkw::test::writeFile(appData / "victim.txt", "the user's file");
        mkw::test::writeFile(appData / "mkw_certs" / "ann@example.org.private", "the user's private key");
        mkw::test::writeFile(outside / "notes.txt", "the user's notes");
    }

    // Runs the scenario and finds nothing changed outside the add-in's working folders, but for what the host itself
    // keeps (the registry, the add-in's log and per-user data and configuration copy, the mail folders): the whole
    // profile and a folder outside it are compared.
    void runChangingNothingOutside(const std::string& scenario)
    {
        const auto profile = [&] {
            return mkw::test::fileTree(machine.profile().root(), [](const std::string& path) {
                return path == "registry.txt" || path == "Outbox" || path == "Sent" ||
                       path == "AppData/Roaming/mkw_temp" || path == "AppData/Roaming/Markwarden.log" ||
                       path == "AppData/Roaming/MarkwardenUserData.json" || path == "AppData/Roaming/Markwarden.json";
            });
        };
        const mkw::test::FileTree profileBefore = profile();
        const mkw::test::FileTree outsideBefore = mkw::test::fileTree(outside.path());
        ScenarioRunner(machine, library).run(parseScenario(scenario));
        EXPECT_EQ(failed(machine), "");
        EXPECT_EQ(mkw::test::changedPaths(profileBefore, profile()), std::vector<std::string>{});
        EXPECT_EQ(mkw::test::changedPaths(outsideBefore, mkw::test::fileTree(outside.path())),
                  std::vector<std::string>{});
        for (const std::string& text : boxes(machine))
            EXPECT_EQ(text.find("the add-in has fired an exception"), std::string::npos) << text;
    }

    const fs::path appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    mkw::test::TempFolder outside;
    mkw::test::TempFolder files;
};

// The reproducers: Decrypt on a mail being composed whose attachments are named to reach a file of the user's, or an
// absolute path, and on a received message whose attachment is named to reach the user's private key.
TEST_F(Names, DecryptWritesNoFileByAnAttachmentsName)
{
    const auto copy = files.write("copy.bin", "the sender's bytes");
    const std::string absolute = (outside / "notes.txt").string();
    // A message from outside, written as any mail program writes one.
    const auto message = files.write("received.eml", "From: Mallory <mallory@example.net>\r\n"
                                                     "To: user@example.org\r\n"
                                                     "Subject: Received names\r\n"
                                                     "Date: Mon, 1 Jan 2024 00:00:00 +0000\r\n"
                                                     "Message-ID: <names@example.net>\r\n"
                                                     "MIME-Version: 1.0\r\n"
                                                     "Content-Type: multipart/mixed; boundary=\"b\"\r\n"
                                                     "\r\n"
                                                     "--b\r\n"
                                                     "Content-Type: text/plain; charset=utf-8\r\n"
                                                     "\r\n"
                                                     "Your key.\r\n"
                                                     "--b\r\n"
                                                     "Content-Type: application/octet-stream\r\n"
                                                     "Content-Disposition: attachment; "
                                                     "filename=\"../../../mkw_certs/ann@example.org.private.mwx\"\r\n"
                                                     "\r\n"
                                                     "the sender's bytes\r\n"
                                                     "--b--\r\n");
    runChangingNothingOutside(started(kExample) + R"(
new-mail "Names"
attach ")" + copy.string() + R"(" ../../../victim.txt.mwx
attach ")" + copy.string() + R"(" ")" +
                              absolute + R"(.mwx"
click OutlookCompose.Markwarden.SealBox.Menu.Decrypt
expect attachment 1 ../../../victim.txt ")" +
                              copy.string() + R"("
expect attachment 2 ")" + absolute +
                              R"(" ")" + copy.string() + R"("
receive ")" + message.string() +
                              R"("
open-mail "Received names"
click OutlookReadMail.Markwarden.SealBox.Menu.Decrypt
expect attachment 1 ../../../mkw_certs/ann@example.org.private ")" +
                              copy.string() + R"("
quit
)");
    EXPECT_EQ(boxes(machine), std::vector<std::string>{});
}

// With automatic protection on, a mail whose attachment's name holds a folder leaves with its Generic copy under
// that name; in PIN mode the send stops and names, readably, the file whose name an envelope cannot keep, while the
// file after it was protected.
TEST_F(Names, ASendProtectsWhatItCanAndNamesTheRest)
{
    std::string text = mkw::test::readFile(kExample);
    const std::string off = R"("automaticallyEncryptAllAttachments": false)";
    text.replace(text.find(off), off.size(), R"("automaticallyEncryptAllAttachments": true)");
    const auto configuration = files.write("markwarden.json", text);
    const auto signing = shell("'" MKW_CONFIG_TOOL "' sign '" + configuration.string() + "' 2>&1");
    ASSERT_EQ(signing.status, 0) << signing.output;
    const auto plain = files.write("x.txt", "the file's text");
    runChangingNothingOutside(started(configuration.string()) + R"(
new-mail "Automatic" "Text"
advance 1100ms
click OutlookCompose.Markwarden.Classify.Menu.Slot3
to bob@example.org
attach ")" + plain.string() + R"(" dir/x.txt
send
expect result sent
show sent
new-mail "PIN" "Text"
advance 1100ms
click OutlookCompose.Markwarden.Classify.Menu.Slot3
to bob@example.org
attach ")" + plain.string() + R"(" dir/x.txt
attach ")" + plain.string() + R"(" later.txt
answer input "the mail's PIN"
click PIN
answer message Abort
send
expect result cancelled
expect attachment 1 dir/x.txt
expect attachment 2 later.txt.mwx
quit
)");
    const auto parts = machine.transcript().entries("sent-part");
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.back().field("file"), "dir/x.txt.mwx");
    EXPECT_EQ(boxes(machine),
              std::vector<std::string>{
                  "ERROR: The attachments of this email are to be encrypted in the Sealbox mode PIN, but these are "
                  "not, so the email is not sent:\rdir/x.txt - its name cannot be kept in an encrypted copy, which "
                  "takes a name of at most 1024 bytes of text without \"/\", \"\\\" or \":\"\r(encrypt them with "
                  "the Sealbox button, or remove them)"});
}

} // namespace
