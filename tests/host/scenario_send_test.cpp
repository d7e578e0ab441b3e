// The whole road of a mail in the hosts with the add-in loaded: documents marked and saved as packages, attached to
// a mail, the send refused while an attachment outranks the mail, then the mail out over SMTP. python3's email
// package reads what left, and an SMTP server on 127.0.0.1 receives it.

#include "../sim/mail_test_support.hpp"
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"
#include "sim/mail_reader.hpp"

namespace {

using namespace mkw::host;

using SendScenario = HostTest;

const std::string kConfidential =
    R"({"type": "Normal",   "x-class": "CONFIDENTIAL",   "x-rel":   [],  "app": "email"})";

const std::string kExampleRegistered = R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
)";

// Starts the mail host and composes a CONFIDENTIAL mail to Bob with the documents folder's files attached.
std::string confidentialMailWith(const std::vector<std::string>& files, const std::string& smtp = "")
{
    std::string scenario = "start outlook\n" + (smtp.empty() ? "" : "smtp " + smtp + "\n") + R"(advance 600ms
new-mail "Quarterly report" "Please find the report attached."
advance 1100ms
click OutlookCompose.Markwarden.Classify.Menu.Slot3
to bob@example.org
)";
    for (const std::string& file : files)
        scenario += "attach \"%DOCUMENTS%/" + file + "\"\n";
    return scenario;
}

// The scenario ran to its end, and the one message shown was the one that names the attachments outranking the mail.
void expectOneOutrankingBox(const mkw::sim::Transcript& transcript, const std::string& attachments)
{
    EXPECT_EQ(transcript.entries("scenario-error").size(), 0u);
    const auto boxes = transcript.entries("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].field("text"), "Error: An attached file has a higher classification than the email!\r(delete "
                                      "file or increase email classification)\r\r" +
                                          attachments);
}

// Starts each host on the example configuration and writes a report (default marking, INTERNAL) and a budget
// (SECRET) into the profile's documents folder, then composes a CONFIDENTIAL mail to Bob.
std::string composeWithAttachments(const std::string& smtpPort)
{
    return kExampleRegistered + R"(start word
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
)" + confidentialMailWith({"report.docx", "budget.xlsx"}, "127.0.0.1:" + smtpPort);
}

// The mail host started with the add-in on the configuration, and a new mail the add-in has prepared.
std::string preparedMail(const std::string& configuration, const std::string& subject, const std::string& body)
{
    return R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" +
           configuration + R"("
register
start outlook
advance 600ms
new-mail ")" +
           subject + R"(" ")" + body + R"("
advance 1100ms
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
    expectOneOutrankingBox(machine.transcript(), "budget.xlsx: SECRET\r");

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

// The parts of a package as python3's zipfile reads them, joined.
std::string packageText(const std::filesystem::path& file)
{
    return mkw::test::run("/usr/bin/python3 -c \"import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "print(''.join(z.read(n).decode('utf-8', 'replace') for n in z.namelist()))\" " +
                          mkw::test::quoted(file));
}

// A document saved once, marked again and saved: the file holds the new marking, and the mail that attaches it is
// judged by that marking, in each of the three document hosts.
TEST_F(SendScenario, ASaveAfterARemarkingWritesTheNewMarkingThatTheMailIsJudgedBy)
{
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(kExampleRegistered + R"(start word
advance 600ms
new-document Report
save-as "%DOCUMENTS%/report.docx"
click Word.Markwarden.Classify.Menu.Slot5
save
expect result saved
quit
start excel
advance 600ms
new-document Budget
save-as "%DOCUMENTS%/budget.xlsx"
click Excel.Markwarden.Classify.Menu.Slot5
save
expect result saved
quit
start powerpoint
advance 600ms
new-document Deck
new-slide
advance 100ms
save-as "%DOCUMENTS%/deck.pptx"
click PowerPoint.Markwarden.Classify.Menu.Slot5
save
expect result saved
quit
)" + confidentialMailWith({"report.docx", "budget.xlsx", "deck.pptx"}) +
                                                  R"(answer message Abort
send
expect result cancelled
)"));
    EXPECT_EQ(failures, 0);
    expectOneOutrankingBox(machine.transcript(), "report.docx: SECRET\rbudget.xlsx: SECRET\rdeck.pptx: SECRET\r");
    // What another reader finds in the files: the new marking, nothing left of the one they were first saved with.
    const auto documents = *machine.profile().folderPath(mkw::platform::CSIDL_PERSONAL);
    for (const char* name : {"report.docx", "budget.xlsx", "deck.pptx"}) {
        SCOPED_TRACE(name);
        const std::string text = packageText(documents / name);
        EXPECT_NE(text.find("SECRET"), std::string::npos);
        EXPECT_EQ(text.find("INTERNAL"), std::string::npos);
    }
}

TEST_F(SendScenario, AMailSentFromTheExplorerLeavesUncheckedWithTheAddInsState)
{
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(preparedMail(kExample, "Quarterly report", "Text") + R"(
to bob@example.org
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

TEST_F(SendScenario, ANonAsciiMarkingCrossesSmtpAndCarriesOverToTheReply)
{
    mkw::test::TempFolder folder;
    mkw::test::SmtpPeer peer(folder / "spool");
    const std::string subject = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxÄ end of the subject";
    const std::string marked = "[GEHEIM – Ä] " + subject;
    const std::string marking = R"({"type": "Normal",   "x-class": "GEHEIM – Ä",   "x-rel":   [],  "app": "email"})";
    ScenarioRunner runner(machine, library);
    const int failures =
        runner.run(parseScenario(preparedMail(nonAsciiConfiguration(folder).string(), subject, "Dear all") +
                                 "smtp 127.0.0.1:" + std::to_string(peer.server().port) + R"(
click OutlookCompose.Markwarden.Classify.Menu.Slot5
to "Bob Empfänger – Ä <bob@example.org>"
send
expect result sent
receive ")" + (folder / "spool" / "1.eml").string() +
                                 R"("
select ")" + marked + R"("
reply
advance 1100ms
expect subject "[GEHEIM – Ä] RE: "
show item-properties
to bob@example.org
send
expect result sent
expect messages 0
)"));
    EXPECT_EQ(failures, 0);
    const auto& transcript = machine.transcript();
    EXPECT_EQ(transcript.entries("scenario-error").size(), 0u);
    EXPECT_EQ(lastField(transcript.entries("item-property"), "X-MarkwardenLastMark", "value"), marking)
        << "the reply carries the answered mail's marking over";

    // What the server took, as python3 and our reader read it.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const auto received = peer.waitFor(n);
        ASSERT_TRUE(received);
        const auto file = folder.write("received.eml", received->bytes);
        const auto python = mkw::test::pythonReads(file);
        const auto ours = mkw::sim::mail::readMail(received->bytes);
        ASSERT_TRUE(ours.mail) << ours.problem;
        EXPECT_TRUE(python.defects.empty()) << python.defects.front();
        EXPECT_EQ(python.value("X-Markwarden-Marking"), marking);
        EXPECT_EQ(ours.mail->header("X-Markwarden-Marking"), marking);
        EXPECT_EQ(python.value("Subject"), ours.mail->subject);
        const std::string subject = n == 1 ? marked : "[GEHEIM – Ä] RE: ";
        EXPECT_TRUE(ours.mail->subject.starts_with(subject)) << ours.mail->subject;
    }
    const auto firstTo = mkw::sim::mail::readMail(peer.waitFor(1)->bytes).mail->to;
    ASSERT_EQ(firstTo.size(), 1u);
    EXPECT_EQ(firstTo[0].name, "Bob Empfänger – Ä");
}

// A reply quotes the mail it answers: to a received mail of 3 MiB of short lines, the reply is delivered with its
// text whole and its formatted alternative, which costs a small multiple of the text.
TEST_F(SendScenario, AReplyToAMailOfManyShortLinesIsDelivered)
{
    mkw::test::TempFolder folder;
    mkw::test::SmtpPeer peer(folder / "spool");
    std::string lines;
    while (lines.size() < (3u << 20))
        lines += "word word\r\n";
    const auto eml = folder.write("lines.eml", "From: ann@example.org\r\nTo: bob@example.org\r\nSubject: Lines\r\n"
                                               "X-Markwarden-Marking: " +
                                                   kConfidential +
                                                   "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\n" + lines);
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" +
                                                  kExample + R"("
register
start outlook
smtp 127.0.0.1:)" + std::to_string(peer.server().port) +
                                                  R"(
advance 600ms
receive ")" + eml.string() + R"("
select Lines
reply
advance 1100ms
expect subject "[CONFIDENTIAL] RE: Lines"
to ann@example.org
send
expect result sent
expect messages 0
)"));
    EXPECT_EQ(failures, 0);
    const auto received = peer.waitFor(1);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->bytes, machine.mail().lastSent()->bytes);
    const auto mail = mkw::test::pythonReads(folder.write("reply.eml", received->bytes));
    EXPECT_TRUE(mail.defects.empty()) << mail.defects.front();
    EXPECT_EQ(mail.value("X-Markwarden-Marking"), kConfidential);
    ASSERT_EQ(mail.parts.size(), 2u);
    EXPECT_EQ(mail.parts[0].type, "text/plain");
    lines.resize(lines.size() - 2); // the last line end is the answered mail's last paragraph mark
    EXPECT_NE(mkw::test::lfLines(mail.parts[0].content).find(mkw::test::lfLines(lines)), std::string::npos)
        << "the answered mail, quoted whole";
    EXPECT_EQ(mail.parts[1].type, "text/html");
    EXPECT_LE(mail.parts[1].content.size(), 2 * mail.parts[0].content.size());
}

TEST_F(SendScenario, AMailTheOutboxCannotTakeStaysMarkedInItsWindowAndLeavesLater)
{
    const auto outbox = machine.profile().outboxFolder();
    std::filesystem::remove_all(outbox);
    mkw::test::writeFile(outbox, "a file where the folder belongs");
    // The Outbox is given back once the failed send is recorded.
    machine.transcript().setListener([&](const mkw::sim::Transcript::Entry& entry) {
        if (entry.kind != "result" || entry.field("send") != "failed") return;
        std::filesystem::remove(outbox);
        std::filesystem::create_directory(outbox);
    });
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(preparedMail(kExample, "Budget", "The figures") + R"(
click OutlookCompose.Markwarden.Classify.Menu.Slot5
to bob@example.org
answer message OK
send
expect result failed
expect message "The message cannot be sent: it cannot be stored in the Outbox"
expect subject "[SECRET] Budget"
expect body "Classification: SECRET"
show item-properties
send
expect result sent
expect messages 1
expect header X-Markwarden-Marking "{""type"": ""Normal"",   ""x-class"": ""SECRET"",   ""x-rel"":   [],  ""app"": ""email""}"
expect folder Outbox 1
send
)"));
    EXPECT_EQ(failures, 1) << "the last send: its window closed";
    const auto& transcript = machine.transcript();
    EXPECT_EQ(transcript.entries("expect-failed").size(), 0u);
    EXPECT_EQ(lastField(transcript.entries("item-property"), "X-MarkwardenCurrentMark", "value"),
              R"({"type": "Normal",   "x-class": "SECRET",   "x-rel":   [],  "app": "email"})")
        << "the working state is back on the item";
    const auto errors = transcript.entries("scenario-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("message"), "no mail is open");
}

} // namespace
