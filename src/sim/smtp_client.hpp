#pragma once
// Delivery of a message to an SMTP server, over libcurl: MAIL FROM the sender, RCPT TO each recipient, then the
// message bytes. Plain SMTP without authentication, meant for a server of the test machine.

#include <chrono>
#include <cstdint>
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
    std::chrono::seconds reply{600};  // for each reply; RFC 5321 has the client wait 10 minutes for the last one
    // While the message's bytes go out, the delivery fails when fewer than this many went per second for
    // lowSpeedTime together. Once the last byte went, only the reply's wait counts: the server may scan the message,
    // or a slow link still carry what the sender's system took at once.
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{60};
};

struct SmtpResult {
    bool delivered = false;
    // Why not, when not: "The server responded: " and the server's own reply when it refused, else what failed: a
    // message that went too slowly, a connection lost before, while or after the message went (the server may then
    // have received it), or what the library reports.
    std::string error;
};

SmtpResult deliverBySmtp(const SmtpServer& server, const std::string& from, const std::vector<std::string>& recipients,
                         std::string_view message, const SmtpPatience& patience = {});

} // namespace mkw::sim::mail
