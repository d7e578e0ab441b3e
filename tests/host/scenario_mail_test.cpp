/*
 * Drives the simulated mail host through scenario scripts run by ScenarioRunner, with local SMTP
 * peers that spool what they accept into a folder. Each test builds a script, often splicing in a
 * peer's port or a file path, then checks the returned failure count, the machine's transcript
 * entries and the mails the peer kept. The peers' behaviours (refuse, rejectUnknown, deferUnknown)
 * steer how a send ends: sent, undelivered and waiting in the Outbox, or failed and left in its
 * window. The last two tests check that a command that cannot run yields one scenario-error and
 * ends the run.
 */
#include "../sim/mail_test_support.hpp"
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"
#include "sim/mail_reader.hpp"

#include <sys/stat.h>

namespace {

using namespace mkw::host;

using MailScenario = HostTest;

// Gives the `wanted` field of the first entry whose `key` field equals `value`, e.g. the entry
// with name=To yields its value; later matches are ignored, and "(absent)" makes a missing entry a
// plain mismatch instead of an out-of-range access.
std::string fieldOf(const std::vector<mkw::sim::Transcript::Entry>& entries, const std::string& key,
                    const std::string& value, const std::string& wanted)
{
    for (const auto& entry : entries)
        if (entry.field(key) == value) return entry.field(wanted);
    return "(absent)";
}

TEST_F(MailScenario, AMailIsSentShownDeliveredAndReceived)
{
    mkw::test::TempFolder folder;
    std::filesystem::create_directory(folder / "spool");
    mkw::test::SmtpPeer peer(folder / "spool");
    // The length 20 is passed explicitly because the literal holds "\x00", which would end a C
    // string early; the 20 bytes are 4 signature bytes, " report bytes " (14) and 2 more, the size
    // checked for the attachment part below.
    const auto report = folder.write("report.docx", std::string("PK\x03\x04 report bytes \x00\xff", 20));
    // Holds no mail at all, so its receive is refused with "not a mail message" without stopping
    // the run.
    const auto junk = folder.write("junk.eml", "no mail at all");
    ScenarioRunner runner(machine, library);
    // Only one expectation is meant to fail (X-Not-There), so the expected failure count is 1.
    const int failures = runner.run(parseScenario(R"(
start outlook
sender "Ann Example <ann@example.org>"
smtp 127.0.0.1:)" + std::to_string(peer.server().port) +
                                                  R"(
new-mail "Grüße aus Köln" "Dear all"
to bob@example.org "Carol <carol@example.net>"
cc dave@example.com
attach ")" + report.string() + R"(" "Bericht März.docx"
send
expect result sent
show sent
expect header subject "Grüße aus Köln"
expect header From "Ann Example <ann@example.org>"
expect header X-Not-There "anything"
receive sent
receive ")" + junk.string() + R"("
open-mail "Grüße aus Köln"
attachments
)"));
    EXPECT_EQ(failures, 1) << "the one header that is not there";
    const auto& transcript = machine.transcript();
    // Failed expectations are counted but are not scenario errors; any scenario-error entry would
    // mean a command could not run.
    EXPECT_EQ(transcript.entries("scenario-error").size(), 0u);

    // waitFor(n) gives the n-th mail the peer kept, or an empty result, hence the ASSERT before
    // dereferencing.
    const auto received = peer.waitFor(1);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->mailFrom, "ann@example.org");
    // The envelope holds the bare addresses of To and Cc, in the order given, without display
    // names.
    EXPECT_EQ(received->rcptTos,
              (std::vector<std::string>{"bob@example.org", "carol@example.net", "dave@example.com"}));
    EXPECT_EQ(received->bytes, machine.mail().lastSent()->bytes);

    const auto headers = transcript.entries("sent-header");
    // The To header joins both recipients with ", " and keeps Carol's display name, unlike the
    // envelope.
    EXPECT_EQ(fieldOf(headers, "name", "To", "value"), "bob@example.org, Carol <carol@example.net>");
    EXPECT_EQ(fieldOf(headers, "name", "Cc", "value"), "dave@example.com");
    const auto parts = transcript.entries("sent-part");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].field("type"), "text/plain");
    // "Dear all" is 8 bytes.
    EXPECT_EQ(parts[0].field("size"), "8");
    EXPECT_EQ(parts[1].field("type"), "text/html") << "the compose window's formatted body";
    EXPECT_EQ(parts[2].field("file"), "Bericht März.docx");
    EXPECT_EQ(parts[2].field("size"), "20");
    EXPECT_EQ(parts[3].field("file"), "winmail.dat") << "no add-in cleared the TNEF switch";
    EXPECT_EQ(transcript.entries("mail-delivery").at(0).field("result"), "delivered");
    // The mail received back is the sent one, whose attachments are the report and winmail.dat.
    EXPECT_EQ(transcript.entries("mail-received").at(0).field("attachments"), "2");
    EXPECT_EQ(transcript.entries("mail-refused").at(0).field("reason"), "not a mail message");
    // Attachment indices start at 1.
    EXPECT_EQ(fieldOf(transcript.entries("attachment"), "index", "1", "file"), "Bericht März.docx");
}

TEST_F(MailScenario, AnUndeliveredMailIsShownAndWaitsInTheOutboxUntilASendReceiveDeliversIt)
{
    mkw::test::TempFolder folder;
    // This peer refuses the message with a 554 reply, so the send ends undelivered and the mail
    // waits in the Outbox.
    mkw::test::SmtpPeer refusing(folder / "refusing", mkw::test::SmtpPeer::Behaviour::refuse);
    mkw::test::SmtpPeer accepting(folder / "accepting");
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
start outlook
smtp 127.0.0.1:)" + std::to_string(refusing.server().port) +
                                                  R"(
new-mail "Refused"
to nobody@example.org
answer message OK
send
expect result undelivered
expect message "Task 'user@example.org - Sending' reported error: 'Cannot send the message. The server responded: 554 5.7.1 Message refused: the content is not accepted'"
expect folder Outbox 1
expect folder Sent 0
show sent
show folder Outbox
smtp 127.0.0.1:)" + std::to_string(accepting.server().port) +
                                                  R"(
send-outbox
expect result sent
expect folder Outbox 0
expect folder Sent 1
show folder Sent
show sent
)"));
    EXPECT_EQ(failures, 0);
    const auto& transcript = machine.transcript();
    const auto sent = transcript.entries("sent-mail");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].field("delivery"), "failed");
    EXPECT_EQ(sent[0].field("folder"), "Outbox");
    // The error field holds the server's reply without the task prefix that the message box adds.
    EXPECT_EQ(sent[0].field("error"), "The server responded: 554 5.7.1 Message refused: the content is not accepted");
    EXPECT_EQ(sent[1].field("delivery"), "delivered");
    EXPECT_EQ(sent[1].field("folder"), "Sent");
    const auto listed = transcript.entries("folder-mail");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].field("folder"), "Outbox");
    EXPECT_EQ(listed[0].field("subject"), "Refused");
    EXPECT_EQ(listed[1].field("folder"), "Sent");
    // The mail moved from Outbox to Sent keeps its file name.
    EXPECT_EQ(listed[1].field("file"), listed[0].field("file"));
    const auto received = accepting.waitFor(1);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->rcptTos, std::vector<std::string>{"nobody@example.org"});
}

// Twelve mails written in one second wait in the Outbox, and a mail that names nobody is refused at once and stays in
// its window; Send/Receive delivers the twelve oldest first, and Sent numbers them in that order.
TEST_F(MailScenario, TheOutboxGoesOldestFirstAndAMailWithoutRecipientsStaysInItsWindow)
{
    mkw::test::TempFolder folder;
    mkw::test::SmtpPeer accepting(folder / "spool");
    std::string scenario = "start outlook\n";
    std::vector<std::string> subjects;
    for (int i = 1; i <= 12; ++i) {
        // Gives m01 to m09, then m10 to m12.
        subjects.push_back((i < 10 ? "m0" : "m") + std::to_string(i));
        // No smtp line precedes these sends; the "expect folder Outbox 12" later shows they all
        // wait in the Outbox.
        scenario += "new-mail " + subjects.back() + " Text\nto bob@example.org\nsend\nexpect result sent\n";
    }
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(scenario + R"(
new-mail Nobody "Dear nobody"
answer message OK
send
expect result failed
expect message "The message cannot be sent: it has no recipients."
expect subject Nobody
expect folder Outbox 12
to bob@example.org
send
expect result sent
smtp 127.0.0.1:)" + std::to_string(accepting.server().port) +
                                                  R"(
send-outbox
expect result sent
show folder Sent
)"));
    EXPECT_EQ(failures, 0);
    // Nobody is sent after the twelve, so it comes 13th in Sent and at the peer.
    subjects.push_back("Nobody");
    const auto listed = machine.transcript().entries("folder-mail");
    ASSERT_EQ(listed.size(), subjects.size());
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        EXPECT_EQ(listed[i].field("subject"), subjects[i]);
        // All names share one time prefix and differ only in the counter, which follows send
        // order: i = 0 gives "-1.eml", i = 12 gives "-13.eml".
        EXPECT_EQ(listed[i].field("file"), "20260302-090000-" + std::to_string(i + 1) + ".eml");
        // Taking the (i+1)-th kept mail ties delivery order to the listed order.
        const auto received = accepting.waitFor(static_cast<int>(i + 1));
        ASSERT_TRUE(received);
        EXPECT_NE(received->bytes.find("Subject: " + subjects[i] + "\r\n"), std::string::npos);
    }
}

// A recipient the server refuses for good: the mail, which passed the add-in's checks, goes to nobody and stays in
// its window as it was, and corrected it leaves. A mail that waited in the Outbox (its recipient was only deferred)
// opens again at Send/Receive when the server refuses it for good; the add-in prepares it as any mail with text, and
// corrected it leaves with its marking. Each leaves once, to the corrected recipients.
TEST_F(MailScenario, AMailWhoseRecipientTheServerRefusesIsCorrectedInAWindowAndLeavesOnce)
{
    using Behaviour = mkw::test::SmtpPeer::Behaviour;
    mkw::test::TempFolder folder;
    mkw::test::SmtpPeer rejecting(folder / "rejecting", Behaviour::rejectUnknown);
    mkw::test::SmtpPeer deferring(folder / "deferring", Behaviour::deferUnknown);
    const std::string useRejecting = "smtp 127.0.0.1:" + std::to_string(rejecting.server().port) + "\n";
    const std::string useDeferring = "smtp 127.0.0.1:" + std::to_string(deferring.server().port) + "\n";
    ScenarioRunner runner(machine, library);
    // Mistyped fails at once on the rejecting peer; Waiting is only deferred (450), then reopened
    // when send-outbox meets the rejecting peer, and the repeated subject check after advance
    // shows its marking is not added twice.
    const int failures = runner.run(parseScenario(kOutlookStarted + useRejecting + R"(
new-mail Mistyped "Dear all"
advance 1100ms
to bob@example.org unknown@example.org
answer message OK
send
expect result failed
expect message "The server refused the recipient unknown@example.org: 550 5.1.1 No such mailbox here' The message went to nobody"
expect subject Mistyped
expect folder Outbox 1
remove-recipient unknown@example.org
send
expect result sent
expect folder Outbox 0
)" + useDeferring + R"(
new-mail Waiting "Dear all"
advance 1100ms
click OutlookCompose.Markwarden.Classify.Menu.Slot5
to carol@example.org unknown@example.org
answer message OK
send
expect result undelivered
expect message "The server refused the recipient unknown@example.org for the time being: 450"
)" + useRejecting + R"(
answer message OK
send-outbox
expect result undelivered
expect subject "[SECRET] Waiting"
expect folder Outbox 1
advance 1100ms
expect subject "[SECRET] Waiting"
remove-recipient unknown@example.org
send
expect result sent
expect folder Outbox 0
expect folder Sent 2
)"));
    EXPECT_EQ(failures, 0) << failed(machine);
    // Only Waiting is reopened; Mistyped never left its window.
    EXPECT_EQ(machine.transcript().entries("mail-reopened").size(), 1u);
    // The two corrected mails, each kept once.
    ASSERT_EQ(rejecting.kept(), 2u);
    const struct {
        const char* subject;
        const char* recipient;
    } left[] = {{"Mistyped", "bob@example.org"}, {"Waiting", "carol@example.org"}};
    for (int n = 1; n <= 2; ++n) {
        const auto received = rejecting.waitFor(n);
        const auto read = mkw::sim::mail::readMail(received->bytes);
        ASSERT_TRUE(read.mail) << read.problem;
        EXPECT_NE(read.mail->subject.find(left[n - 1].subject), std::string::npos) << read.mail->subject;
        EXPECT_EQ(received->rcptTos, std::vector<std::string>{left[n - 1].recipient});
        EXPECT_TRUE(read.mail->header("X-Markwarden-Marking")) << "the add-in marked it";
    }
    // The mail opened again keeps the marking it left with, shown once.
    const auto secret = mkw::test::pythonReads(folder / "rejecting" / "2.eml");
    EXPECT_EQ(secret.value("X-Markwarden-Marking"),
              R"({"type": "Normal",   "x-class": "SECRET",   "x-rel":   [],  "app": "email"})");
    const std::string body = secret.parts.at(0).content;
    // find equal to rfind means "Classification:" occurs at most once in the body text.
    EXPECT_EQ(body.find("Classification:"), body.rfind("Classification:")) << body;
    // Deferral never took a mail, so the deferring peer keeps nothing.
    EXPECT_EQ(deferring.kept(), 0u);
}

// Each case runs in a fresh Machine so no host or earlier state carries over; the first command
// that cannot run ends the scenario, giving a result of 1 and exactly one scenario-error.
TEST_F(MailScenario, CommandsThatCannotRunStopTheScenario)
{
    const struct {
        const char* what;
        const char* commands;
        const char* message;
    } cases[] = {
        {"no host", "to bob@example.org", "no host is running (use start)"},
        {"no open item", "start outlook\nto bob@example.org", "no item is open"},
        {"not an address", "start outlook\nnew-mail\nto \"bob at example\"", "not a mail address: bob at example"},
        {"two addresses in one", "start outlook\nnew-mail\ncc \"a@b.c, d@e.f\"", "not a mail address: a@b.c, d@e.f"},
        {"bad sender", "sender \"Ann <ann@>\"", "not a mail address: Ann <ann@>"},
        {"bad server", "smtp example.org", "not HOST:PORT: example.org"},
        {"port out of range", "smtp example.org:70000", "not HOST:PORT: example.org:70000"},
        {"nothing sent yet", "show sent", "no mail was sent yet"},
        {"a folder the host has not", "show folder Inbox", "no mail folder Inbox (Outbox or Sent)"},
        {"a count that is none", "expect folder Sent many", "not a number: many"},
        {"Send/Receive without a server", "start outlook\nsend-outbox", "no SMTP server is set"},
        {"Send/Receive without the mail host", "start word\nsend-outbox", "send-outbox needs outlook"},
        {"missing file", "start outlook\nreceive /no/such/file.eml",
         "cannot read /no/such/file.eml: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mkw::sim::Machine fresh;
        ScenarioRunner runner(fresh, library);
        EXPECT_EQ(runner.run(parseScenario(c.commands)), 1);
        const auto errors = fresh.transcript().entries("scenario-error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].field("message"), c.message);
    }
}

// What is received is read only from a regular file of at most the largest mail: a FIFO (which would wait for a
// writer for ever), a device (which would never end), a folder or a larger file (sparse here) ends the command at
// once with a message, as every file a command cannot read does.
TEST_F(MailScenario, ReceiveReadsRegularFilesOnly)
{
    mkw::test::TempFolder folder;
    const auto fifo = folder / "waiting.eml";
    // A FIFO with no writer would block a plain read, which this case must not do.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // resize_file grows an empty file without writing data, so even 1 GiB takes little disk where
    // sparse files are supported.
    const auto sparse = [&](const std::string& name, std::uintmax_t size) {
        const auto file = folder.write(name, "");
        std::filesystem::resize_file(file, size);
        return file.string();
    };
    const std::string tooLarge = "too large: more than " + std::to_string(mkw::sim::mail::kMaxMailBytes) + " bytes";
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {fifo.string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {folder.path().string(), "Is a directory"},
        {sparse("one-more.eml", mkw::sim::mail::kMaxMailBytes + 1), tooLarge},
        {sparse("70MB.eml", 70000000), tooLarge},
        {sparse("1GB.eml", std::uintmax_t{1} << 30), tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        mkw::sim::Machine fresh;
        ScenarioRunner runner(fresh, library);
        EXPECT_EQ(runner.run(parseScenario("start outlook\nreceive \"" + c.file + "\"")), 1);
        const auto errors = fresh.transcript().entries("scenario-error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].field("message"), "cannot read " + c.file + ": " + c.reason);
    }
}

} // namespace
