#pragma once
// The mail account of a profile: the sender address, the outbox folder and, when set, the SMTP server that the
// simulated mail host sends through. Every item the host sends is rendered (mail_writer.hpp), written into the outbox
// (mail_outbox.hpp) and, with a server set, delivered to it (smtp_client.hpp); the transcript records each step.

#include "platform/clock.hpp"
#include "sim/mail_address.hpp"
#include "sim/smtp_client.hpp"
#include "sim/transcript.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace mkw::sim::outlook {
class Item;
}

namespace mkw::sim::mail {

class MailAccount {
public:
    // The sender until another is set.
    static constexpr const char* kDefaultSender = "user@example.org";

    MailAccount(std::filesystem::path outbox, const platform::Clock& clock, Transcript& transcript);

    const MailAddress& sender() const { return sender_; }
    void setSender(MailAddress sender) { sender_ = std::move(sender); }
    const std::optional<SmtpServer>& smtpServer() const { return smtp_; }
    void setSmtpServer(std::optional<SmtpServer> server) { smtp_ = std::move(server); }
    const std::filesystem::path& outbox() const { return outbox_; }

    enum class Delivery { none, delivered, failed };
    struct SentMail {
        std::filesystem::path file;
        std::string bytes;
        Delivery delivery = Delivery::none; // none: no server was set
        std::string error;                  // why the delivery failed
    };

    // Sends the item as its host does once the send was not cancelled. A delivery that fails is recorded and told
    // by the result, never as delivered. Raises MailError, sending nothing, when the message is past a limit of the
    // mail reader (mail_reader.hpp), which could not read it back, or cannot be written into the outbox.
    const SentMail& send(const outlook::Item& item);
    // The last message sent, if any.
    const std::optional<SentMail>& lastSent() const { return lastSent_; }

private:
    std::filesystem::path outbox_;
    const platform::Clock& clock_;
    Transcript& transcript_;
    MailAddress sender_{"", kDefaultSender};
    std::optional<SmtpServer> smtp_;
    std::optional<SentMail> lastSent_;
};

} // namespace mkw::sim::mail
