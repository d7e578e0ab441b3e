// The whole road of a mail in the hosts with the add-in loaded: documents marked and saved as packages, attached to
// a mail, the send refused while an attachment outranks the mail, then the mail out over SMTP. python3's email
// package reads what left, and an SMTP server on 127.0.0.1 receives it.

#include "../sim/mail_test_support.hpp"
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

namespace {

using namespace mkw::host;

using SendScenario = HostTest;

const std::string kConfidential =
    R"({"type": "Normal",   "x-class": "CONFIDENTIAL",   "x-rel":   [],  "app": "email"})";

// Starts each host on the example configuration and writes a report (default marking, INTERNAL) and a budget
// (SECRET) into the profile's documents folder, then composes a CONFIDENTIAL mail to Bob.
std::string composeWithAttachments(const std::string& smtpPort)
{
    return R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start word
advance 600ms
new-document Report
save-as "%DOCUMENTS%/report.docx"
quit
start excel
advance 600ms
new-document Budget
click Excel.Markwarden.Classify.Menu.Slot5
save-as "%DOCUMENTS%/budget.xlsx"
quit
start outlook
smtp 127.0.0.1:)" +
           smtpPort + R"(
advance 600ms
new-mail "Quarterly report" "Please find the report attached."
advance 1100ms
click OutlookCompose.Markwarden.Classify.Menu.Slot3
to bob@example.org
attach "%DOCUMENTS%/report.docx"
attach "%DOCUMENTS%/budget.xlsx"
)";
}

TEST_F(SendScenario, AnOutrankingAttachmentStopsTheMailAndTheRestLeavesMarked)
{
    mkw::test::TempFolder folder;
    mkw::test::SmtpPeer peer(folder.path());
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(composeWithAttachments(std::to_string(peer.server().port)) + R"(
answer message Abort
send
expect result cancelled
expect messages 1
expect message "Error: An attached file has a higher classification than the email!"
detach budget.xlsx
send
expect result sent
expect messages 1
show sent
)"));
    EXPECT_EQ(failures, 0);
    const auto& transcript = machine.transcript();
    EXPECT_EQ(transcript.entries("scenario-error").size(), 0u);
    const auto boxes = transcript.entries("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].field("text"), "Error: An attached file has a higher classification than the email!\r(delete "
                                      "file or increase email classification)\r\rbudget.xlsx: SECRET\r");

    const auto& sent = machine.mail().lastSent();
    ASSERT_TRUE(sent);
    const mkw::test::PeerMail mail = mkw::test::pythonReads(sent->file);
    EXPECT_TRUE(mail.defects.empty());
    EXPECT_EQ(mail.value("X-Markwarden-Marking"), kConfidential);
    EXPECT_EQ(mail.value("xMarkwardenVersion"), "Markwarden v6.1");
    EXPECT_EQ(mail.value("Sensitivity"), "Private");
    std::vector<std::string> files;
    for (const auto& part : mail.parts)
        if (part.filename) files.push_back(*part.filename);
    EXPECT_EQ(files, std::vector<std::string>{"report.docx"}) << "no winmail.dat: TNEF was switched off";

    const auto received = peer.waitFor(1);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->rcptTos, std::vector<std::string>{"bob@example.org"});
    EXPECT_EQ(received->bytes, sent->bytes);
}

TEST_F(SendScenario, AMailSentFromTheExplorerLeavesUncheckedWithTheAddInsState)
{
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start outlook
advance 600ms
new-mail "Quarterly report" "Text"
advance 1100ms
activate-explorer
send
expect result sent
show sent
)"));
    EXPECT_EQ(failures, 0);
    const auto parts = machine.transcript().entries("sent-part");
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.back().field("file"), "winmail.dat") << "unchecked: the working state was not removed";
    for (const auto& header : machine.transcript().entries("sent-header"))
        EXPECT_NE(header.field("name"), "X-Markwarden-Marking");
}

} // namespace
