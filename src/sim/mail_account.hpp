#pragma once
// The mail account of a profile: the sender address, the Outbox and Sent folders (mail_outbox.hpp) and, when set, the
// SMTP server that the simulated mail host sends through. Every item the host sends is rendered (mail_writer.hpp) and
// stored in the Outbox; with a server set it is delivered (smtp_client.hpp) and then moves to Sent. A message the
// server did not take stays in the Outbox until a later Send/Receive delivers it, and the user sees the host's notice
// with the server's own reply. The transcript records each step.

#include "platform/clock.hpp"
#include "platform/ui.hpp"
#include "sim/mail_address.hpp"
#include "sim/smtp_client.hpp"
#include "sim/transcript.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mkw::sim::outlook {
class Item;
}

namespace mkw::sim::mail {

class MailAccount {
public:
    // The sender until another is set.
    static constexpr const char* kDefaultSender = "user@example.org";

    struct Folders {
        std::filesystem::path outbox;
        std::filesystem::path sent;
    };
    MailAccount(Folders folders, const platform::Clock& clock, Transcript& transcript, platform::Ui& user);

    const MailAddress& sender() const { return sender_; }
    void setSender(MailAddress sender) { sender_ = std::move(sender); }
    const std::optional<SmtpServer>& smtpServer() const { return smtp_; }
    void setSmtpServer(std::optional<SmtpServer> server) { smtp_ = std::move(server); }
    void setPatience(const SmtpPatience& patience) { patience_ = patience; }
    const Folders& folders() const { return folders_; }

    enum class Delivery { none, delivered, failed };
    struct SentMail {
        std::filesystem::path file; // in the Outbox; in Sent once delivered
        std::string bytes;
        Delivery delivery = Delivery::none; // none: no server was set
        std::string error;                  // why the delivery failed
    };

    // Refuses a send that cannot reach anyone, as the host does before it raises ItemSend: an item without a
    // recipient in To or Cc. The user is told, and MailError is raised.
    void requireRecipients(const outlook::Item& item);
    // Sends the item as its host does once no handler cancelled the send. A delivery that fails is shown to the user
    // and told by the result, never as delivered. When the message is past a limit of the mail reader
    // (mail_reader.hpp), which could not read it back, or cannot be stored in the Outbox, the user is told and
    // MailError is raised: nothing is sent.
    const SentMail& send(const outlook::Item& item);
    // The host's Send/Receive: sweeps the partial messages that killed hosts left in the Outbox, delivers every
    // message waiting there, in the order they were sent, and gives what became of each. Raises MailError when no
    // server is set.
    std::vector<SentMail> sendOutbox();
    // The last message sent, if any.
    const std::optional<SentMail>& lastSent() const { return lastSent_; }

private:
    void deliver(SentMail& mail, const std::vector<std::string>& recipients);
    void notify(const std::string& text);
    // Tells the user why the message cannot be sent and raises MailError "not sent: REASON".
    [[noreturn]] void refuse(const std::string& reason);

    Folders folders_;
    const platform::Clock& clock_;
    Transcript& transcript_;
    platform::Ui& user_;
    MailAddress sender_{"", kDefaultSender};
    std::optional<SmtpServer> smtp_;
    SmtpPatience patience_;
    std::optional<SentMail> lastSent_;
};

} // namespace mkw::sim::mail
