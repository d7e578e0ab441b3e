// Mail hosts that share a profile's Outbox, as processes: what one host delivered, no other host delivers again,
// whether it runs at the same time or after the first was killed.
#include "../sim/mail_test_support.hpp"
#include "host_process.hpp"
#include "sim/mail_outbox.hpp"
#include "sim/mail_reader.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using Behaviour = mkw::test::SmtpPeer::Behaviour;
using mkw::test::HostProcess;
using mkw::test::readFile;
using mkw::test::SmtpPeer;
using mkw::test::TempFolder;

std::string smtpCommand(const SmtpPeer& peer)
{
    return "smtp 127.0.0.1:" + std::to_string(peer.server().port) + "\n";
}

// A run of the mail host on the profile that lets the Outbox go through the server.
std::string sendReceive(const SmtpPeer& peer)
{
    return "start outlook\n" + smtpCommand(peer) + "send-outbox\nexpect result sent\nquit\n";
}

// A host that the server took a mail from and that is killed while it waits for the reply to its goodbye has
// recorded the delivery: the next Send/Receive on the profile sends nothing.
TEST(OutboxHosts, AHostKilledDuringItsGoodbyeHasRecordedTheMailThatIsNeverSentAgain)
{
    TempFolder folder;
    const fs::path profile = folder / "profile";
    SmtpPeer mute(folder / "mute", Behaviour::muteGoodbye);
    SmtpPeer accepting(folder / "accepting");
    HostProcess sender(folder.write("send.scenario", "start outlook\n" + smtpCommand(mute) +
                                                         "new-mail Once Text\nto bob@example.org\nsend\nquit\n"),
                       profile, folder / "send.out");
    ASSERT_TRUE(mute.goodbyeCame()) << readFile(folder / "send.out");
    sender.stop(SIGKILL);
    EXPECT_EQ(mute.kept(), 1u);

    HostProcess next(folder.write("next.scenario", sendReceive(accepting)), profile, folder / "next.out");
    EXPECT_EQ(next.finish(), 0) << readFile(folder / "next.out");
    EXPECT_EQ(accepting.kept(), 0u) << "the mail went a second time";
    EXPECT_TRUE(mkw::sim::mail::messagesIn(profile / "Outbox").empty());
    EXPECT_EQ(mkw::sim::mail::messagesIn(profile / "Sent").size(), 1u);
}

// Two hosts run Send/Receive on one profile at once; the server holds its replies until both wait at once, so their
// deliveries overlap. Each mail is delivered once, by one of them, and neither says anything went wrong.
TEST(OutboxHosts, TwoHostsSendingOneOutboxAtOnceDeliverEachMailOnce)
{
    TempFolder folder;
    const fs::path profile = folder / "profile";
    const std::set<std::string> subjects{"M1", "M2", "M3"};
    std::string writing = "start outlook\n";
    for (const std::string& subject : subjects)
        writing += "new-mail " + subject + " Text\nto bob@example.org\nsend\n";
    HostProcess writer(folder.write("write.scenario", writing + "quit\n"), profile, folder / "write.out");
    ASSERT_EQ(writer.finish(), 0) << readFile(folder / "write.out");

    SmtpPeer gate(folder / "gate", Behaviour::gate);
    const fs::path scenario = folder.write("send.scenario", sendReceive(gate));
    HostProcess first(scenario, profile, folder / "first.out");
    HostProcess second(scenario, profile, folder / "second.out");
    EXPECT_EQ(first.finish(), 0) << readFile(folder / "first.out");
    EXPECT_EQ(second.finish(), 0) << readFile(folder / "second.out");

    std::multiset<std::string> received;
    for (std::size_t n = 1; n <= gate.kept(); ++n)
        received.insert(mkw::sim::mail::readMail(gate.waitFor(static_cast<int>(n))->bytes).mail->subject);
    EXPECT_EQ(received, std::multiset<std::string>(subjects.begin(), subjects.end()));
    EXPECT_TRUE(mkw::sim::mail::messagesIn(profile / "Outbox").empty());
    EXPECT_EQ(mkw::sim::mail::messagesIn(profile / "Sent").size(), subjects.size());
}

} // namespace
