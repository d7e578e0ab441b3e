#include "../sim/mail_test_support.hpp"
#include "addin/pdf/pdf_test_support.hpp"
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

#include <filesystem>

namespace {

using namespace mkw::host;
namespace fs = std::filesystem;

using SealboxScenario = HostTest;

// Makes the user's own certificate in the profile, as the user does from the Seal Box menu.
std::string generateCertificate(const std::string& address)
{
    return R"(
answer message OK
answer message OK
answer input )" +
           address + R"(
answer input "a long password"
answer message OK
click "Generate my Certificate"
)";
}

// The failed expectations and commands of a user's run, as the transcript tells them.
std::string failed(mkw::sim::Machine& machine)
{
    std::string text;
    for (const auto& entry : machine.transcript().entries())
        if (entry.kind == "expect-failed" || entry.kind == "scenario-error")
            text += mkw::sim::Transcript::formatText(entry) + "\n";
    return text;
}

// The Part's cases in the mail host: Generic on two files, ".mwx" names, no mode, the PIN dialog, a file added to a
// protected mail, and the re-draw when another compose window is activated.
TEST_F(SealboxScenario, ModesAndButtons)
{
    mkw::test::TempFolder folder;
    const auto pdf = folder.write("a.pdf", std::string("%PDF-1.4 a\x00\xff", 12));
    const auto docx = folder.write("b.docx", std::string("PK\x03\x04 b", 7));
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
register
start outlook
new-mail "Two files"
attach ")" + pdf.string() + R"("
attach ")" + docx.string() + R"("
attach ")" + pdf.string() + R"(" x.mwx
attach ")" + pdf.string() + R"(" y.MWX
answer message OK
click OutlookCompose.Markwarden.SealBox
expect message "INFORMATION - No Encryption Mode Selected"
click Generic
click OutlookCompose.Markwarden.SealBox
expect attachment 1 x.mwx
expect attachment 2 y.MWX
expect attachment 3 a.pdf.mwx ")" + pdf.string() + R"("
expect attachment 4 b.docx.mwx ")" + docx.string() +
                                                  R"("
attach ")" + docx.string() + R"(" late.docx
expect attachment 5 late.docx.mwx ")" + docx.string() +
                                                  R"("
new-mail "Other"
advance 5ms
answer input 12345
answer message Yes
click PIN
click "PIN: *****"
answer input 1234
answer message Cancel
click PIN
activate "Two files"
advance 5ms
click OutlookCompose.Markwarden.SealBox
expect attachment 1 x
expect attachment 2 y
expect attachment 3 a.pdf ")" + pdf.string() + R"("
expect attachment 4 b.docx ")" + docx.string() + R"("
expect attachment 5 late.docx ")" + docx.string() +
                                                  R"("
quit
)"));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(failed(machine), "");
    // The PIN is typed masked; a short key cancelled leaves no mode.
    const auto inputs = machine.transcript().entries("input-box");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].field("answer"), "*****");
    EXPECT_EQ(inputs[1].field("answer"), "****");
}

// The whole road: Ann protects a report for Bob in Certificate mode and sends it; Bob's profile receives the message
// and Decrypt restores the exact bytes with his key; Carol, who is not a recipient, cannot open it.
TEST_F(SealboxScenario, CertificateModeFromSenderToRecipient)
{
    mkw::test::TempFolder folder;
    // A report marked INTERNAL, as the mail is: the send's check reads that marking from the envelope's header.
    const auto report = mkw::test::samplePdf(
        folder / "report.pdf",
        std::string(R"(X-Markwarden-Marking={"type": "Normal", "x-class": "INTERNAL", "x-rel": [], "app": "email"})") +
            "\n");
    const std::string config = R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start outlook
advance 600ms
)";
    auto certFolder = [](mkw::sim::Machine& user) {
        return *user.profile().folderPath(mkw::platform::CSIDL_APPDATA) / "mkw_certs";
    };

    mkw::sim::Machine bob;
    {
        mkw::sim::ScopedSystem installed{bob};
        ScenarioRunner(bob, library).run(parseScenario(config + generateCertificate("bob@example.org") + "quit\n"));
        ASSERT_EQ(failed(bob), "");
    }
    fs::path sent;
    {
        mkw::sim::ScopedSystem installed{machine};
        fs::create_directories(certFolder(machine));
        fs::copy_file(certFolder(bob) / "bob@example.org.public", certFolder(machine) / "bob@example.org.public");
        ScenarioRunner(machine, library).run(parseScenario(config + generateCertificate("ann@example.org") + R"(
sender ann@example.org
new-mail "Quarterly report" "Please find the report."
advance 1100ms
to bob@example.org
attach ")" + report.string() + R"("
answer message No
click Certificate
click OutlookCompose.Markwarden.SealBox
expect attachment 1 report.pdf.mwx
send
expect result sent
quit
)"));
        ASSERT_EQ(failed(machine), "");
        ASSERT_TRUE(machine.mail().lastSent());
        sent = machine.mail().lastSent()->file;
    }
    // The recipient opens the mail and decrypts with the answers the decryption needs.
    const auto receiveAndDecrypt = [&](const std::string& answers) {
        return R"(
receive ")" + sent.string() +
               R"("
open-mail "[INTERNAL] Quarterly report"
answer input "a long password"
)" + answers + R"(click OutlookReadMail.Markwarden.SealBox.Menu.Decrypt
)";
    };
    {
        mkw::sim::ScopedSystem installed{bob};
        ScenarioRunner(bob, library)
            .run(parseScenario(config + receiveAndDecrypt("") + R"(
expect attachment last report.pdf ")" +
                               report.string() + R"("
quit
)"));
        EXPECT_EQ(failed(bob), "");
        for (const auto& box : bob.transcript().entries("message-box"))
            EXPECT_FALSE(box.field("text").starts_with("ERROR")) << box.field("text");
    }
    mkw::sim::Machine carol;
    {
        mkw::sim::ScopedSystem installed{carol};
        ScenarioRunner(carol, library)
            .run(parseScenario(config + generateCertificate("carol@example.org") +
                               receiveAndDecrypt("answer message Abort\n") + R"(
expect message "ERROR: The attachment report.pdf.mwx was not encrypted for your certificate; it stays as it is."
expect attachment 1 report.pdf.mwx
quit
)"));
        EXPECT_EQ(failed(carol), "");
    }
    mkw::sim::ScopedSystem reinstalled{machine};
}

} // namespace
