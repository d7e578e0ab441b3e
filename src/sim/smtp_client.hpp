#pragma once
// Delivery of a message to an SMTP server, over libcurl: MAIL FROM the sender, RCPT TO each recipient, then the
// message bytes. Plain SMTP without authentication, meant for a server of the test machine.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim::mail {

struct SmtpServer {
    std::string host; // a host name, an IPv4 address, or an IPv6 address in brackets
    std::uint16_t port = 25;
    bool operator==(const SmtpServer&) const = default;
};

// "HOST:PORT" with a port from 1 to 65535; nullopt for anything else.
std::optional<SmtpServer> parseSmtpServer(std::string_view text);
std::string serverText(const SmtpServer& server);

// How long a delivery waits. Nothing caps the whole delivery: a large message on a slow link, or a server that takes
// its time to accept, is delivered as long as something moves while the message goes, and each reply comes in time.
struct SmtpPatience {
    std::chrono::seconds connect{60}; // for the connection and the server's greeting
    // For each reply after the greeting, EHLO's too; RFC 5321 has the client wait 10 minutes for the longest, the one
    // to the message's end.
    std::chrono::seconds reply{600};
    // While the message's bytes go out, the delivery fails when fewer than this many went per second for
    // lowSpeedTime together. Once the last byte went, only the reply's wait counts: the server may scan the message,
    // or a slow link still carry what the sender's system took at once.
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{60};
    // For the reply to the client's goodbye (QUIT), which changes nothing: the delivery was decided before it.
    std::chrono::seconds goodbye{5};
};

struct SmtpResult {
    bool delivered = false;
    // Why not, when not: the server's own reply when it refused ("The server responded: " and the reply, or "The server
    // refused the recipient ADDRESS: " and the reply), else what failed: a reply that broke the protocol, a reply
    // that did not come in time, a message that went too slowly, a connection lost before, while or after the message
    // went (the server may then have received it), or what the library reports.
    std::string error;
    // The recipient the server refused for good (a reply from 500 on to its RCPT TO), which ended the delivery before
    // the message went to anyone; empty otherwise.
    std::string refusedRecipient;
};

// Delivers the message to every recipient or to none: one refused recipient ends the delivery before the message
// goes. `accepted`, when given, runs as soon as the server took the message, before the client says goodbye, so that
// a delivery can be recorded before anything else may stop the host; it must not raise.
SmtpResult deliverBySmtp(const SmtpServer& server, const std::string& from, const std::vector<std::string>& recipients,
                         std::string_view message, const SmtpPatience& patience = {},
                         const std::function<void()>& accepted = {});

} // namespace mkw::sim::mail
