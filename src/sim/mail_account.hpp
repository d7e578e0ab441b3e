#pragma once
// The mail account of a profile: the sender address, the Outbox and Sent folders (mail_outbox.hpp) and, when set, the
// SMTP server that the simulated mail host sends through. Every item the host sends is rendered (mail_writer.hpp) and
// stored in the Outbox; with a server set it is delivered (smtp_client.hpp) and moves to Sent as soon as the server
// took it. A message the server did not take stays in the Outbox until a later Send/Receive delivers it, and the user
// sees the host's notice with the server's own reply; one whose recipient the server refused for good went to nobody
// and goes back to a window for the user to correct. A host delivers only the messages it claimed
// (mail_outbox_claim.hpp), so hosts that share a profile never deliver one twice. The transcript records each step.

#include "platform/clock.hpp"
#include "platform/ui.hpp"
#include "sim/mail_address.hpp"
#include "sim/smtp_client.hpp"
#include "sim/transcript.hpp"

#include <filesystem>
#include <functional>
#include <memory>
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
    // MailError is raised: nothing is sent. When the server refuses a recipient for good, the user is told which,
    // MailError is raised too, and the item holds the message's Outbox copy (outboxCopy) for its window. The item's
    // earlier copy, if it held one, goes once the new message is stored.
    const SentMail& send(outlook::Item& item);
    // A message of the Outbox opened again for the user to correct, holding its Outbox copy.
    using Reopen = std::function<void(std::shared_ptr<outlook::Item>)>;
    // The host's Send/Receive: sweeps the partial messages that killed hosts left in the Outbox, delivers every
    // message waiting there that no other host or window holds, in the order they came in, and gives what became of
    // each. A message whose recipient the server refused for good is handed to `reopen`. Raises MailError when no
    // server is set.
    std::vector<SentMail> sendOutbox(const Reopen& reopen);
    // The last message sent, if any.
    const std::optional<SentMail>& lastSent() const { return lastSent_; }

private:
    // One message of the Outbox, unless another host or a window holds it.
    std::optional<SentMail> sendFromOutbox(const std::filesystem::path& file, const Reopen& reopen);
    // Delivers the message, moves it to Sent as soon as the server took it, and tells the user of a failure.
    SmtpResult deliver(SentMail& mail, const std::vector<std::string>& recipients);
    void discardEarlierCopy(outlook::Item& item);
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
