// What leaves the simulated mail host when an item is sent: the outbox file, the SMTP delivery, and the message a
// second profile receives.
#include "mail_test_support.hpp"
#include "sim/machine.hpp"
#include "sim/mail_outbox.hpp"
#include "sim/mail_reader.hpp"
#include "sim/mail_writer.hpp"
#include "sim/outlook_app.hpp"
#include "sim/outlook_message_items.hpp"
#include "sim/tnef_listing.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using mkw::platform::Variant;
using mkw::sim::mail::MailAccount;
using mkw::sim::outlook::Item;
using mkw::sim::outlook::MapiPropertyStore;
namespace ol = mkw::platform::outlook;

std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the add-in's send handler does to an item that may go: each attachment replaced by a protected copy when asked,
// headers through the property accessor, the sensitivity, the TNEF switch off, the user properties removed.
class SendHandler : public ol::ApplicationEvents {
public:
    bool cancel = false;
    bool clearTnef = true;
    bool protect = false;
    int sends = 0;
    void ItemSend(const std::shared_ptr<ol::Item>& item, bool& cancelSend) override
    {
        ++sends;
        cancelSend = cancel;
        if (cancel) return;
        if (protect) {
            auto attachments = std::dynamic_pointer_cast<mkw::sim::outlook::AttachmentList>(item->Attachments());
            for (const auto& original : std::vector(attachments->items())) {
                attachments->attach(original->FileName() + ".mwx", original->content());
                original->Delete();
            }
        }
        item->setSensitivity(ol::olConfidential);
        auto accessor = item->QueryMailItem()->PropertyAccessor();
        const auto mark = item->UserProperties()->Find("X-MarkwardenCurrentMark", true)->Value();
        accessor->SetProperty(MapiPropertyStore::headerName("X-Markwarden-Marking"), mark);
        accessor->SetProperty(MapiPropertyStore::headerName("xMarkwardenVersion"),
                              Variant::fromText(" Markwarden v6.1"));
        if (!clearTnef) return;
        accessor->SetProperty(mkw::platform::outlook::kUseTnefProperty, Variant::fromBool(false));
        while (item->UserProperties()->Count() > 0)
            item->UserProperties()->Remove(1);
    }
};

// A port of 127.0.0.1 held by a socket. One that never listens refuses every connection; one that listens but never
// accepts has the system take each connection, and never says a word on it.
class BoundPort {
public:
    enum class Kind { refusing, mute };
    explicit BoundPort(Kind kind = Kind::refusing) : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
            (kind == Kind::mute && ::listen(fd_, 8) != 0))
            throw std::runtime_error("cannot hold a port");
        port_ = ntohs(address.sin_port);
    }
    ~BoundPort() { ::close(fd_); }
    BoundPort(const BoundPort&) = delete;
    BoundPort& operator=(const BoundPort&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

class MailAccountTest : public ::testing::Test {
protected:
    mkw::sim::Machine machine;
    mkw::sim::outlook::Application outlook;
    SendHandler handler;
    const std::string marking = R"({"type":"Normal","x-class":"SECRET","x-rel":["DEU"],"app":"email"})";

    MailAccountTest()
    {
        outlook.connectMailAccount(&machine.mail());
        outlook.advise(&handler);
    }
    ~MailAccountTest() override { outlook.unadvise(&handler); }

    std::shared_ptr<Item> markedMail(const std::string& subject)
    {
        auto item = std::make_shared<Item>(ol::olMail);
        item->setSubject(subject);
        item->setBody("Body of " + subject);
        item->to = {{"Bob", "bob@example.org"}, {"", "carol@example.net"}};
        item->userProperties.add("X-MarkwardenCurrentMark", ol::olText)->setValue(Variant::fromText(marking));
        return item;
    }
};

TEST_F(MailAccountTest, ASentMailGoesIntoTheOutboxUnderANameOfItsOwn)
{
    const auto outbox = machine.profile().outboxFolder();
    EXPECT_TRUE(std::filesystem::is_directory(outbox));
    auto first = markedMail("First");
    ASSERT_TRUE(outlook.send(first));
    EXPECT_TRUE(first->sent);
    ASSERT_TRUE(outlook.send(markedMail("Second")));
    handler.cancel = true;
    EXPECT_FALSE(outlook.send(markedMail("Held back")));
    EXPECT_EQ(filesIn(outbox), (std::vector<std::string>{"20260302-090000-1.eml", "20260302-090000-2.eml"}));

    const auto& sent = *machine.mail().lastSent();
    EXPECT_EQ(sent.file, outbox / "20260302-090000-2.eml");
    EXPECT_EQ(mkw::test::readFile(sent.file), sent.bytes);
    EXPECT_EQ(sent.delivery, MailAccount::Delivery::none);
    struct stat status {};
    ASSERT_EQ(::stat(sent.file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const auto mail = mkw::test::pythonReads(sent.file);
    EXPECT_EQ(mail.value("From"), MailAccount::kDefaultSender);
    EXPECT_EQ(mail.value("Subject"), "Second");
    EXPECT_EQ(mail.value("X-Markwarden-Marking"), marking);
    ASSERT_EQ(mail.parts.size(), 1u) << "no winmail.dat once the switch is off";

    auto entries = machine.transcript().entries("mail-sent");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].field("file"), "20260302-090000-2.eml");
    EXPECT_EQ(entries[1].field("recipients"), "2");
}

TEST_F(MailAccountTest, TheAddInsWorkingStateLeavesWhenTheSwitchStaysOn)
{
    handler.clearTnef = false;
    ASSERT_TRUE(outlook.send(markedMail("Leaky")));
    const auto mail = mkw::test::pythonReads(machine.mail().lastSent()->file);
    ASSERT_EQ(mail.parts.size(), 2u);
    EXPECT_EQ(mail.parts[1].filename, "winmail.dat");
    EXPECT_EQ(mail.parts[1].content, "MKW-TNEF-LISTING 1\r\nX-MarkwardenCurrentMark\t" + marking + "\r\n");
}

TEST_F(MailAccountTest, APassedSendClosesTheItemsWindowAndTheItemCannotBeSentAgain)
{
    auto other = markedMail("Other");
    outlook.openInspector(other);
    auto item = markedMail("Once");
    outlook.openInspector(item);
    handler.cancel = true;
    EXPECT_FALSE(outlook.send(item));
    EXPECT_EQ(outlook.inspectors().size(), 2u) << "a cancelled send leaves the window open";

    handler.cancel = false;
    EXPECT_TRUE(outlook.send(item));
    ASSERT_EQ(outlook.inspectors().size(), 1u);
    EXPECT_EQ(outlook.inspectors()[0]->CurrentItem(), other);
    EXPECT_EQ(outlook.ActiveInspector(), outlook.inspectors()[0]);
    EXPECT_EQ(item->Subject(), "Once") << "the sent item itself stays readable";

    // Stripped of its working state by the first send, the item would leave unjudged a second time.
    EXPECT_THROW(outlook.send(item), mkw::platform::ComError);
    EXPECT_EQ(handler.sends, 2);
    EXPECT_EQ(filesIn(machine.profile().outboxFolder()).size(), 1u);
}

TEST_F(MailAccountTest, AnOutboxThatCannotBeWrittenLeavesTheItemAsItWasInItsWindow)
{
    const auto outbox = machine.profile().outboxFolder();
    std::filesystem::remove_all(outbox);
    mkw::test::writeFile(outbox, "a file where the folder belongs");
    auto item = markedMail("Nowhere");
    item->attachments->attach("report.docx", "report bytes");
    outlook.openInspector(item);
    handler.protect = true;
    EXPECT_THROW(outlook.send(item), mkw::sim::mail::MailError);

    EXPECT_FALSE(item->sent);
    ASSERT_EQ(outlook.inspectors().size(), 1u);
    EXPECT_EQ(outlook.ActiveInspector()->CurrentItem(), item);
    EXPECT_EQ(item->userProperties.text("X-MarkwardenCurrentMark"), marking);
    EXPECT_TRUE(item->mapiProperties.headers().empty());
    EXPECT_FALSE(item->mapiProperties.has(ol::kUseTnefProperty));
    EXPECT_EQ(item->Sensitivity(), ol::olNormal);
    ASSERT_EQ(item->attachments->items().size(), 1u);
    EXPECT_EQ(item->attachments->items()[0]->FileName(), "report.docx");
    const auto boxes = machine.transcript().entries("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].field("text").starts_with("The message cannot be sent: it cannot be stored in the Outbox ("))
        << boxes[0].field("text");

    // Once the Outbox can be written, the same item leaves, judged and marked as before.
    std::filesystem::remove(outbox);
    std::filesystem::create_directory(outbox);
    ASSERT_TRUE(outlook.send(item));
    const auto mail = mkw::test::pythonReads(machine.mail().lastSent()->file);
    EXPECT_EQ(mail.value("X-Markwarden-Marking"), marking);
    ASSERT_EQ(mail.parts.size(), 3u) << "the text, its formatted alternative and the one attachment";
    EXPECT_EQ(mail.parts[2].filename, "report.docx.mwx");
    EXPECT_EQ(mail.parts[2].content, "report bytes");
}

// Every mail the host sends can be read back: a message larger than the reader takes is not sent, and nothing of it
// reaches the outbox. Base64 writes four bytes for three (and a line break every 76), so 22 MiB of attachment stay
// under the limit and 25 MiB go past it. A body edited in a window goes with its formatted alternative when the
// message holds both, else as its text alone, whole: 20 MiB of text have no room for their HTML, which is known
// before anything is rendered, and 14 MiB of Cyrillic text would fit twice as they are, but not as they go (base64).
TEST_F(MailAccountTest, NoMailIsSentThatCouldNotBeReadBack)
{
    const auto paragraphs = [](std::string_view line, std::size_t bytes) {
        std::string body;
        while (body.size() < bytes)
            body.append(line).append("\r\n");
        return body;
    };
    std::string cyrillicLine;
    for (int i = 0; i < 450; ++i)
        cyrillicLine += "д";
    const struct {
        const char* what;
        std::size_t attachmentBytes;
        std::string windowBody; // of a body edited in a window
        std::size_t parts;      // of the message sent; 0 when it is refused
    } cases[] = {
        {"an attachment under the limit", 22u << 20, "", 2},
        {"an attachment past the limit", 25u << 20, "", 0},
        {"a formatted body that fits with its HTML", 0, paragraphs(std::string(900, 'w'), 1u << 20), 2},
        {"a formatted body with no room for its HTML", 0, paragraphs(std::string(900, 'w'), 20u << 20), 1},
        {"a formatted body whose HTML goes past the limit as it goes", 0, paragraphs(cyrillicLine, 14u << 20), 1},
        {"a formatted body past the limit", 0, paragraphs(std::string(900, 'w'), 33u << 20), 0},
    };
    const auto outbox = machine.profile().outboxFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto filesBefore = filesIn(outbox);
        auto item = markedMail(c.what);
        if (c.attachmentBytes > 0) item->attachments->attach("data.bin", std::string(c.attachmentBytes, 'a'));
        if (!c.windowBody.empty()) {
            item->setBody(c.windowBody);
            outlook.openInspector(item);
        }
        if (c.parts > 0) {
            const std::string body = item->Body();
            ASSERT_TRUE(outlook.send(item));
            const auto read = mkw::sim::mail::readMail(machine.mail().lastSent()->bytes);
            ASSERT_TRUE(read.mail) << read.problem;
            EXPECT_EQ(read.mail->parts.size(), c.parts);
            EXPECT_EQ(read.mail->body, body);
        } else {
            EXPECT_THROW(outlook.send(item), mkw::sim::mail::MailError);
            EXPECT_FALSE(item->sent);
            EXPECT_EQ(filesIn(outbox), filesBefore);
        }
    }
}

TEST_F(MailAccountTest, AnSmtpServerReceivesTheMessageAsWritten)
{
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer peer(spool.path());
    machine.mail().setSender({"Ann", "ann@example.org"});
    machine.mail().setSmtpServer(peer.server());
    auto item = markedMail("Over the wire");
    item->cc = {{"", "dave@example.com"}};
    item->setBody("A line\r\n.\r\n.. two dots\r\nend");
    ASSERT_TRUE(outlook.send(item));

    const auto& sent = *machine.mail().lastSent();
    EXPECT_EQ(sent.delivery, MailAccount::Delivery::delivered) << sent.error;
    const auto received = peer.waitFor(1);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->mailFrom, "ann@example.org");
    EXPECT_EQ(received->rcptTos,
              (std::vector<std::string>{"bob@example.org", "carol@example.net", "dave@example.com"}));
    EXPECT_EQ(received->bytes, sent.bytes);
    const auto delivery = machine.transcript().entries("mail-delivery");
    ASSERT_EQ(delivery.size(), 1u);
    EXPECT_EQ(delivery[0].field("result"), "delivered");
    EXPECT_EQ(delivery[0].field("folder"), "Sent");
    EXPECT_TRUE(filesIn(machine.profile().outboxFolder()).empty()) << "a delivered message leaves the Outbox";
    EXPECT_EQ(filesIn(machine.profile().sentFolder()), std::vector<std::string>{"20260302-090000-1.eml"});
    EXPECT_EQ(sent.file, machine.profile().sentFolder() / "20260302-090000-1.eml");
    EXPECT_EQ(mkw::test::readFile(sent.file), sent.bytes);
}

// What the user is told is what ended the delivery: the server's reply that refused (a refusal a later reply passed
// is not blamed), a reply that breaks the protocol, or what failed; the message waits in the Outbox.
TEST_F(MailAccountTest, AFailedDeliveryIsShownWithTheServersReplyAndWaitsInTheOutboxForTheNextSendReceive)
{
    using Behaviour = mkw::test::SmtpPeer::Behaviour;
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer deferring(spool / "deferring", Behaviour::deferUnknown);
    mkw::test::SmtpPeer refusing(spool / "refusing", Behaviour::refuse);
    mkw::test::SmtpPeer mixed(spool / "mixed", Behaviour::mixedReply);
    mkw::test::SmtpPeer dropping(spool / "dropping", Behaviour::drop);
    mkw::test::SmtpPeer noEhloDropping(spool / "no EHLO, dropping", {Behaviour::noEhlo, Behaviour::drop});
    mkw::test::SmtpPeer hangingUp(spool / "hanging up", Behaviour::hangup);
    BoundPort silent;
    machine.mail().setSender({"Ann", "ann@example.org"});
    const std::string lostAfter = "Cannot send the message. The connection to the server was lost after the whole "
                                  "message was sent, before the server confirmed it: the server may have received it.'";
    const struct {
        const char* what;
        mkw::sim::mail::SmtpServer server;
        std::string notice; // what the user is told, in part
        std::string cc;     // a recipient besides the two every mail has
    } cases[] = {
        {"a recipient refused for the time being", deferring.server(),
         "Task 'ann@example.org - Sending' reported error: 'Cannot send the message. The server refused the "
         "recipient unknown@example.org for the time being: 450 4.2.1 Mailbox busy, try again later'",
         "unknown@example.org"},
        {"message refused", refusing.server(),
         "Cannot send the message. The server responded: 554 5.7.1 Message refused: the content is not accepted'", ""},
        {"a reply of two codes", mixed.server(),
         "Cannot send the message. The server's reply does not follow the mail protocol (250 first 550 last) after "
         "the whole message was sent: the server may have received it.'",
         ""},
        {"connection lost before the message", hangingUp.server(),
         "Cannot send the message. The connection to the server was lost before the message was sent.'", ""},
        {"connection lost before the reply", dropping.server(), lostAfter, ""},
        {"EHLO refused, then the connection lost before the reply", noEhloDropping.server(), lostAfter, ""},
        {"nothing listens", {"127.0.0.1", silent.port()}, std::to_string(silent.port()), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        machine.mail().setSmtpServer(c.server);
        auto item = markedMail(c.what);
        if (!c.cc.empty()) item->cc = {{"", c.cc}};
        ASSERT_TRUE(outlook.send(item));
        const auto& sent = *machine.mail().lastSent();
        EXPECT_EQ(sent.delivery, MailAccount::Delivery::failed);
        EXPECT_EQ(sent.file.parent_path(), machine.profile().outboxFolder()) << "the message stays in the Outbox";
        const auto delivery = machine.transcript().entries("mail-delivery").back();
        EXPECT_EQ(delivery.field("result"), "failed");
        EXPECT_EQ(delivery.field("error"), sent.error);
        const auto notice = machine.transcript().entries("message-box").back().field("text");
        EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
        EXPECT_NE(notice.find(sent.error), std::string::npos) << notice;
    }
    EXPECT_EQ(filesIn(machine.profile().outboxFolder()).size(), std::size(cases));
    EXPECT_TRUE(filesIn(machine.profile().sentFolder()).empty());

    // The next Send/Receive, through a server that takes them: every message leaves the Outbox for Sent, in order.
    mkw::test::SmtpPeer accepting(spool / "accepting");
    machine.mail().setSmtpServer(accepting.server());
    const auto results = outlook.sendReceive();
    ASSERT_EQ(results.size(), std::size(cases));
    for (const auto& result : results)
        EXPECT_EQ(result.delivery, MailAccount::Delivery::delivered) << result.error;
    EXPECT_TRUE(filesIn(machine.profile().outboxFolder()).empty());
    EXPECT_EQ(filesIn(machine.profile().sentFolder()).size(), std::size(cases));
    for (std::size_t n = 1; n <= std::size(cases); ++n) {
        const auto& c = cases[n - 1];
        const auto received = accepting.waitFor(static_cast<int>(n));
        ASSERT_TRUE(received);
        EXPECT_EQ(received->mailFrom, "ann@example.org");
        std::vector<std::string> recipients{"bob@example.org", "carol@example.net"};
        if (!c.cc.empty()) recipients.push_back(c.cc);
        EXPECT_EQ(received->rcptTos, recipients);
        EXPECT_NE(received->bytes.find("Subject: " + std::string(c.what)), std::string::npos);
    }
}

// The delivery is decided, and recorded, before the client says goodbye: by the time the server hears it a message
// the server took is in Sent, so a host stopped while it waits for the goodbye's reply never sends it again. That
// reply, which never comes here, gets a short wait of its own whatever the delivery came to, never a reply's, which
// is longer here than any test may run.
TEST_F(MailAccountTest, ADeliveryIsRecordedBeforeTheGoodbyeWhoseReplyGetsAShortWait)
{
    using Behaviour = mkw::test::SmtpPeer::Behaviour;
    using std::chrono::seconds;
    machine.mail().setPatience({seconds(30), seconds(3600), 1, seconds(60), seconds(1)});
    const struct {
        const char* what;
        std::vector<Behaviour> behaviours;
        std::string cc;
        bool delivered;
    } cases[] = {
        {"taken", {Behaviour::muteGoodbye}, "", true},
        {"refused at its end", {Behaviour::refuse, Behaviour::muteGoodbye}, "", false},
        {"a recipient refused for the time being",
         {Behaviour::deferUnknown, Behaviour::muteGoodbye},
         "unknown@example.org",
         false},
    };
    const auto outbox = machine.profile().outboxFolder();
    const auto sentFolder = machine.profile().sentFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mkw::test::TempFolder spool;
        mkw::test::SmtpPeer mute(spool.path(), c.behaviours);
        machine.mail().setSmtpServer(mute.server());
        auto item = markedMail(c.what);
        if (!c.cc.empty()) item->cc = {{"", c.cc}};
        // Where the profile's messages are when the server hears the goodbye, and where they end up.
        const auto counts = [&] { return std::make_pair(filesIn(outbox).size(), filesIn(sentFolder).size()); };
        std::optional<std::pair<std::size_t, std::size_t>> atGoodbye;
        std::thread watcher([&] {
            if (mute.goodbyeCame()) atGoodbye = counts();
        });
        const bool sent = outlook.send(item);
        watcher.join();
        EXPECT_TRUE(sent);
        EXPECT_EQ(machine.mail().lastSent()->delivery,
                  c.delivered ? MailAccount::Delivery::delivered : MailAccount::Delivery::failed);
        ASSERT_TRUE(atGoodbye) << "the client said no goodbye";
        EXPECT_EQ(*atGoodbye, counts());
        EXPECT_EQ(mute.kept(), c.delivered ? 1u : 0u);
    }
    EXPECT_EQ(filesIn(sentFolder).size(), 1u);
    EXPECT_EQ(filesIn(outbox).size(), 2u);
}

// The greeting has the connection's patience; every other reply, EHLO's too, a reply's. A wait that ends says which
// reply did not come.
TEST_F(MailAccountTest, EachReplyHasAReplysPatienceAndAWaitThatEndsSaysWhatDidNotCome)
{
    using Behaviour = mkw::test::SmtpPeer::Behaviour;
    using std::chrono::seconds;
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer late(spool / "late", Behaviour::lateEhlo, 6);
    mkw::test::SmtpPeer silent(spool / "silent", Behaviour::lateEhlo, 3600);
    BoundPort mute(BoundPort::Kind::mute);
    const struct {
        const char* what;
        mkw::sim::mail::SmtpServer server;
        mkw::sim::mail::SmtpPatience patience;
        std::string error; // empty: delivered
    } cases[] = {
        {"EHLO answered after 6 s", late.server(), {seconds(3), seconds(30), 1, seconds(60), seconds(1)}, ""},
        {"EHLO never answered",
         silent.server(),
         {seconds(30), seconds(1), 1, seconds(60), seconds(1)},
         "The server did not reply to EHLO within 1 second."},
        {"no greeting",
         {"127.0.0.1", mute.port()},
         {seconds(1), seconds(30), 1, seconds(60), seconds(1)},
         "The server did not greet within 1 second."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        machine.mail().setPatience(c.patience);
        machine.mail().setSmtpServer(c.server);
        ASSERT_TRUE(outlook.send(markedMail(c.what)));
        const auto& sent = *machine.mail().lastSent();
        EXPECT_EQ(sent.delivery, c.error.empty() ? MailAccount::Delivery::delivered : MailAccount::Delivery::failed);
        EXPECT_EQ(sent.error, c.error);
    }
    EXPECT_EQ(late.kept(), 1u);
}

// A recipient the server refuses for good ends the delivery before the message goes to anyone. The user is told
// which, and the mail stays in its window as it was before the send, to be corrected; its message waits in the
// Outbox, held by the window, so that no Send/Receive sends it meanwhile. Corrected, it goes once, and the earlier
// message leaves the Outbox.
TEST_F(MailAccountTest, ARecipientRefusedForGoodIsNamedAndTheMailGoesToNobodyAndStaysInItsWindow)
{
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer peer(spool.path(), mkw::test::SmtpPeer::Behaviour::rejectUnknown);
    machine.mail().setSmtpServer(peer.server());
    auto item = markedMail("Mistyped");
    item->cc = {{"", "unknown@example.org"}};
    item->attachments->attach("report.docx", "report bytes");
    outlook.openInspector(item);
    handler.protect = true;
    EXPECT_THROW(outlook.send(item), mkw::sim::mail::MailError);

    EXPECT_EQ(peer.kept(), 0u) << "the recipients the server took get nothing either";
    EXPECT_EQ(machine.transcript().entries("mail-delivery").back().field("refused"), "unknown@example.org");
    EXPECT_EQ(machine.transcript().entries("message-box").back().field("text"),
              "Task 'user@example.org - Sending' reported error: 'Cannot send the message. The server refused the "
              "recipient unknown@example.org: 550 5.1.1 No such mailbox here' The message went to nobody; it is open "
              "in a window so that its recipients can be corrected.");
    EXPECT_FALSE(item->sent);
    ASSERT_EQ(outlook.inspectors().size(), 1u);
    EXPECT_EQ(outlook.ActiveInspector()->CurrentItem(), item);
    EXPECT_EQ(item->userProperties.text("X-MarkwardenCurrentMark"), marking);
    ASSERT_EQ(item->attachments->items().size(), 1u);
    EXPECT_EQ(item->attachments->items()[0]->FileName(), "report.docx");
    EXPECT_EQ(filesIn(machine.profile().outboxFolder()).size(), 1u);
    EXPECT_TRUE(outlook.sendReceive().empty()) << "the window holds it";
    EXPECT_EQ(machine.transcript().entries("mail-delivery").back().field("result"), "skipped");

    item->cc.clear();
    ASSERT_TRUE(outlook.send(item));
    EXPECT_EQ(machine.mail().lastSent()->delivery, MailAccount::Delivery::delivered);
    const auto received = peer.waitFor(1);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->rcptTos, (std::vector<std::string>{"bob@example.org", "carol@example.net"}));
    EXPECT_EQ(peer.kept(), 1u);
    EXPECT_TRUE(filesIn(machine.profile().outboxFolder()).empty());
    EXPECT_EQ(filesIn(machine.profile().sentFolder()).size(), 1u);
}

// A mail that waited in the Outbox and whose recipient the server refuses for good at Send/Receive opens again in a
// compose window, as it was written (its attachments, without the host's own listing of properties), for the user
// to correct; its message stays in the Outbox, held by the window. A window closed unsent lets it wait for the next
// Send/Receive, which opens it again.
TEST_F(MailAccountTest, AnOutboxMailWhoseRecipientIsRefusedForGoodOpensAgainToBeCorrected)
{
    handler.clearTnef = false;
    auto item = markedMail("Waiting");
    item->cc = {{"", "unknown@example.org"}};
    item->attachments->attach("report.docx", "report bytes");
    ASSERT_TRUE(outlook.send(item)); // no server yet: it waits in the Outbox
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer peer(spool.path(), mkw::test::SmtpPeer::Behaviour::rejectUnknown);
    machine.mail().setSmtpServer(peer.server());

    const auto reopened = [&]() -> std::shared_ptr<Item> {
        const auto results = outlook.sendReceive();
        if (results.size() != 1 || results[0].delivery != MailAccount::Delivery::failed) return nullptr;
        if (outlook.inspectors().size() != 1) return nullptr;
        return std::dynamic_pointer_cast<Item>(outlook.ActiveInspector()->CurrentItem());
    };
    auto first = reopened();
    ASSERT_TRUE(first);
    EXPECT_EQ(peer.kept(), 0u);
    EXPECT_EQ(machine.transcript().entries("mail-reopened").size(), 1u);
    EXPECT_FALSE(first->sent);
    EXPECT_EQ(first->Subject(), "Waiting");
    EXPECT_EQ(first->to, item->to);
    EXPECT_EQ(first->cc, item->cc);
    ASSERT_EQ(first->attachments->items().size(), 1u);
    EXPECT_EQ(first->attachments->items()[0]->content(), "report bytes");
    EXPECT_EQ(
        mkw::platform::variantText(first->mapiProperties.get(MapiPropertyStore::headerName("X-Markwarden-Marking"))),
        marking);
    EXPECT_TRUE(outlook.sendReceive().empty()) << "the window holds it";

    outlook.closeInspector(outlook.inspectors().at(0));
    auto again = reopened();
    ASSERT_TRUE(again);
    again->cc.clear();
    again->userProperties.add("X-MarkwardenCurrentMark", ol::olText)->setValue(Variant::fromText(marking));
    ASSERT_TRUE(outlook.send(again));
    EXPECT_EQ(machine.mail().lastSent()->delivery, MailAccount::Delivery::delivered);
    EXPECT_EQ(peer.kept(), 1u);
    EXPECT_TRUE(filesIn(machine.profile().outboxFolder()).empty());
    EXPECT_EQ(filesIn(machine.profile().sentFolder()).size(), 1u);
}

// Every run's clock starts at the same time again: a mail that an earlier run stored at a later time of its clock
// still goes before the mails stored after it.
TEST_F(MailAccountTest, TheOutboxKeepsTheOrderMailsCameInAcrossRuns)
{
    const auto later = machine.clock().now() + std::chrono::seconds(5);
    mkw::sim::mail::writeToOutbox(
        machine.profile().outboxFolder(),
        mkw::sim::mail::renderMail(*markedMail("Earlier run"), {{"", "ann@example.org"}, later}).bytes, later);
    ASSERT_TRUE(outlook.send(markedMail("This run")));
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer accepting(spool.path());
    machine.mail().setSmtpServer(accepting.server());
    std::vector<std::string> delivered;
    for (const auto& mail : outlook.sendReceive())
        delivered.push_back(mkw::sim::mail::readMail(mail.bytes).mail->subject);
    EXPECT_EQ(delivered, (std::vector<std::string>{"Earlier run", "This run"}));
}

TEST_F(MailAccountTest, MessagesMovedToSentNeverReplaceOneAnother)
{
    using Behaviour = mkw::test::SmtpPeer::Behaviour;
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer refusing(spool / "refusing", Behaviour::refuse);
    mkw::test::SmtpPeer accepting(spool / "accepting");
    // All in the same second: each takes the next number of its folder.
    machine.mail().setSmtpServer(refusing.server());
    ASSERT_TRUE(outlook.send(markedMail("First")));
    machine.mail().setSmtpServer(accepting.server());
    ASSERT_TRUE(outlook.send(markedMail("Second")));
    ASSERT_TRUE(outlook.send(markedMail("Third")));
    outlook.sendReceive();
    EXPECT_TRUE(filesIn(machine.profile().outboxFolder()).empty());
    std::vector<std::string> subjects;
    for (const auto& name : filesIn(machine.profile().sentFolder()))
        subjects.push_back(
            mkw::sim::mail::readMail(mkw::test::readFile(machine.profile().sentFolder() / name)).mail->subject);
    EXPECT_EQ(subjects, (std::vector<std::string>{"Second", "Third", "First"}));
}

// The Outbox goes oldest first, and Sent numbers the messages in that order: twelve mails of one second are 1 to 12
// there, not 1, 10, 11, 12, 2 ... as their names sort as text. A mail written after one of its second left the Outbox
// comes after those still waiting, not into the number that left.
TEST_F(MailAccountTest, TheOutboxIsSentOldestFirst)
{
    const auto outbox = machine.profile().outboxFolder();
    const auto subjectOf = [](const std::string& bytes) { return mkw::sim::mail::readMail(bytes).mail->subject; };
    std::vector<std::string> subjects;
    for (int i = 1; i <= 13; ++i) {
        char subject[16];
        std::snprintf(subject, sizeof subject, "m%02d", i);
        subjects.push_back(subject);
    }
    for (std::size_t i = 0; i < 12; ++i)
        ASSERT_TRUE(outlook.send(markedMail(subjects[i])));
    // m01 alone leaves, as a delivery would take it; m13 is written in the same second after it.
    mkw::sim::mail::moveMessage(outbox / "20260302-090000-1.eml", machine.profile().sentFolder());
    ASSERT_TRUE(outlook.send(markedMail(subjects[12])));

    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer accepting(spool.path());
    machine.mail().setSmtpServer(accepting.server());
    std::vector<std::string> delivered;
    for (const auto& mail : outlook.sendReceive()) {
        EXPECT_EQ(mail.delivery, MailAccount::Delivery::delivered) << mail.error;
        delivered.push_back(subjectOf(mail.bytes));
    }
    EXPECT_EQ(delivered, std::vector<std::string>(subjects.begin() + 1, subjects.end()));
    for (std::size_t n = 1; n <= 12; ++n) {
        const auto received = accepting.waitFor(static_cast<int>(n));
        ASSERT_TRUE(received);
        EXPECT_EQ(subjectOf(received->bytes), subjects[n]);
    }
    std::vector<std::string> sent;
    for (const auto& file : mkw::sim::mail::messagesIn(machine.profile().sentFolder()))
        sent.push_back(file.filename().string() + " " + subjectOf(mkw::test::readFile(file)));
    ASSERT_EQ(sent.size(), subjects.size());
    for (std::size_t i = 0; i < subjects.size(); ++i)
        EXPECT_EQ(sent[i], "20260302-090000-" + std::to_string(i + 1) + ".eml " + subjects[i]);
}

// A mail that names nobody cannot reach anyone: the host refuses it before any add-in sees the send, so the item
// keeps its working state and stays in its window as it was, and nothing reaches the Outbox. With a recipient it goes.
TEST_F(MailAccountTest, AMailWithoutRecipientsIsRefusedAtOnceAndStaysAsItWas)
{
    auto item = markedMail("Nobody");
    item->to.clear();
    item->attachments->attach("report.docx", "report bytes");
    outlook.openInspector(item);
    handler.protect = true;
    EXPECT_THROW(outlook.send(item), mkw::sim::mail::MailError);
    EXPECT_EQ(handler.sends, 0) << "no add-in saw the send";
    EXPECT_FALSE(item->sent);
    ASSERT_EQ(outlook.inspectors().size(), 1u);
    EXPECT_EQ(outlook.ActiveInspector()->CurrentItem(), item);
    EXPECT_EQ(item->userProperties.text("X-MarkwardenCurrentMark"), marking);
    EXPECT_TRUE(item->mapiProperties.headers().empty());
    ASSERT_EQ(item->attachments->items().size(), 1u);
    EXPECT_EQ(item->attachments->items()[0]->FileName(), "report.docx");
    EXPECT_TRUE(filesIn(machine.profile().outboxFolder()).empty());
    const auto boxes = machine.transcript().entries("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].field("text"), "The message cannot be sent: it has no recipients.");
    EXPECT_EQ(machine.transcript().entries("mail-not-sent").at(0).field("reason"), "it has no recipients");

    item->cc = {{"", "dave@example.com"}};
    ASSERT_TRUE(outlook.send(item));
    EXPECT_EQ(handler.sends, 1);
    EXPECT_EQ(filesIn(machine.profile().outboxFolder()).size(), 1u);

    // A message without recipients that an earlier host left in the Outbox is told at every Send/Receive, and stays.
    const auto now = machine.clock().now();
    auto unaddressed = markedMail("Left behind");
    unaddressed->to.clear();
    mkw::sim::mail::writeToOutbox(machine.profile().outboxFolder(),
                                  mkw::sim::mail::renderMail(*unaddressed, {{"", "ann@example.org"}, now}).bytes, now);
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer accepting(spool.path());
    machine.mail().setSmtpServer(accepting.server());
    const auto results = outlook.sendReceive();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].delivery, MailAccount::Delivery::delivered) << results[0].error;
    EXPECT_EQ(results[1].delivery, MailAccount::Delivery::failed);
    EXPECT_EQ(results[1].error, "The message has no recipients");
    EXPECT_EQ(filesIn(machine.profile().outboxFolder()).size(), 1u);
}

TEST_F(MailAccountTest, ADeliveredMessageThatCannotMoveToSentStaysInTheOutboxAndIsTold)
{
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer accepting(spool.path());
    std::filesystem::remove_all(machine.profile().sentFolder());
    mkw::test::writeFile(machine.profile().sentFolder(), "a file where the folder belongs");
    machine.mail().setSmtpServer(accepting.server());
    ASSERT_TRUE(outlook.send(markedMail("Delivered")));
    const auto& sent = *machine.mail().lastSent();
    EXPECT_EQ(sent.delivery, MailAccount::Delivery::delivered);
    EXPECT_EQ(sent.file.parent_path(), machine.profile().outboxFolder());
    EXPECT_EQ(machine.transcript().entries("mail-delivery").back().field("folder"), "Outbox");
    EXPECT_TRUE(machine.transcript()
                    .entries("message-box")
                    .back()
                    .field("text")
                    .starts_with("The message was sent but stays in the Outbox: cannot create the folder "));
}

// A delivery waits for a server that takes its time, whatever the whole takes, and gives up on one that stops
// answering, or on a link that stops carrying the message once the sender's system holds all it takes (a few MiB).
// The waits are shortened here; the account's own are those of RFC 5321.
TEST_F(MailAccountTest, ASlowServerIsWaitedForAndASilentServerOrAStalledLinkGivenUp)
{
    using Behaviour = mkw::test::SmtpPeer::Behaviour;
    mkw::test::TempFolder spool;
    mkw::test::SmtpPeer slow(spool / "slow", Behaviour::slow, 3);
    mkw::test::SmtpPeer silent(spool / "silent", Behaviour::silent);
    mkw::test::SmtpPeer stalled(spool / "stalled", Behaviour::trickle, 1);
    using std::chrono::seconds;
    machine.mail().setPatience({seconds(30), seconds(120), 1, seconds(1), seconds(1)});
    machine.mail().setSmtpServer(slow.server());
    ASSERT_TRUE(outlook.send(markedMail("Taken after three seconds")));
    EXPECT_EQ(machine.mail().lastSent()->delivery, MailAccount::Delivery::delivered)
        << machine.mail().lastSent()->error;

    machine.mail().setSmtpServer(stalled.server());
    auto large = markedMail("Carried at a byte a second");
    large->attachments->attach("data.bin", std::string(12u << 20, 'd'));
    ASSERT_TRUE(outlook.send(large));
    EXPECT_EQ(machine.mail().lastSent()->delivery, MailAccount::Delivery::failed);
    EXPECT_EQ(machine.mail().lastSent()->error,
              "The message went out too slowly: less than 1 byte a second for 1 second.");

    machine.mail().setPatience({seconds(30), seconds(1), 1, seconds(1), seconds(1)});
    machine.mail().setSmtpServer(silent.server());
    ASSERT_TRUE(outlook.send(markedMail("Never answered")));
    EXPECT_EQ(machine.mail().lastSent()->delivery, MailAccount::Delivery::failed);
    EXPECT_EQ(machine.mail().lastSent()->error, "The server did not confirm the message within 1 second after the "
                                                "whole message was sent: the server may have received it.");
    EXPECT_EQ(filesIn(machine.profile().outboxFolder()).size(), 2u);
}

// Once the whole message has left, the client waits for the server's reply as long as a reply may take, whatever
// else: a server that scans a message before it answers, and a slow link whose sender's system took the whole
// message at once, each get the message once, and the next Send/Receive has nothing left to send. The waits are
// shortened: nothing moves for several times the low-speed time, and the body has lines that start with a dot, which
// go doubled on the wire.
TEST_F(MailAccountTest, AMessageTheServerTakesLateIsDeliveredOnce)
{
    using Behaviour = mkw::test::SmtpPeer::Behaviour;
    const struct {
        const char* what;
        Behaviour behaviour;
        double amount;
        std::size_t attachmentBytes;
    } cases[] = {
        {"a reply eight seconds after the end", Behaviour::slow, 8, 0},
        {"a link that carries 4 KB a second", Behaviour::trickle, 4096, 24u << 10},
    };
    using std::chrono::seconds;
    machine.mail().setPatience({seconds(30), seconds(120), 1, seconds(1), seconds(1)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mkw::test::TempFolder spool;
        mkw::test::SmtpPeer peer(spool.path(), c.behaviour, c.amount);
        machine.mail().setSmtpServer(peer.server());
        auto item = markedMail(c.what);
        item->setBody(".\r\n..\r\nA line\r\n.end");
        if (c.attachmentBytes > 0) item->attachments->attach("data.bin", std::string(c.attachmentBytes, 'd'));
        ASSERT_TRUE(outlook.send(item));
        const auto& sent = *machine.mail().lastSent();
        EXPECT_EQ(sent.delivery, MailAccount::Delivery::delivered) << sent.error;
        EXPECT_TRUE(outlook.sendReceive().empty());
        EXPECT_EQ(peer.kept(), 1u);
        const auto received = peer.waitFor(1);
        ASSERT_TRUE(received);
        EXPECT_EQ(received->bytes, sent.bytes);
    }
    EXPECT_TRUE(filesIn(machine.profile().outboxFolder()).empty());
    EXPECT_EQ(filesIn(machine.profile().sentFolder()).size(), std::size(cases));
}

TEST_F(MailAccountTest, AnotherProfileReceivesTheMailAndOpensItsAttachment)
{
    auto item = markedMail("Report");
    std::string report;
    for (int i = 0; i < 100000; ++i)
        report += static_cast<char>(i * 7 % 256);
    item->attachments->attach("Bericht Q1 – vertraulich.docx", report);
    ASSERT_TRUE(outlook.send(item));
    const auto file = machine.mail().lastSent()->file;

    mkw::sim::Machine recipient;
    const auto read = mkw::sim::mail::readMail(mkw::test::readFile(file));
    ASSERT_TRUE(read.mail) << read.problem;
    auto received = mkw::sim::outlook::receivedItem(*read.mail);
    EXPECT_EQ(received->Subject(), "Report");
    auto accessor = received->QueryMailItem()->PropertyAccessor();
    EXPECT_EQ(mkw::platform::variantText(accessor->GetProperty(MapiPropertyStore::headerName("X-Markwarden-Marking"))),
              marking);
    ASSERT_EQ(received->Attachments()->Count(), 1);
    auto attachment = received->Attachments()->Item(1);
    EXPECT_EQ(attachment->FileName(), "Bericht Q1 – vertraulich.docx");
    const auto opened = recipient.profile().root() / "opened.docx";
    attachment->SaveAsFile(opened.string());
    EXPECT_EQ(mkw::test::readFile(opened), report);
}

} // namespace
