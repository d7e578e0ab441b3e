#pragma once
// Delivery of a message to an SMTP server, over libcurl: MAIL FROM the sender, RCPT TO each recipient, then the
// message bytes. Plain SMTP without authentication, meant for a server of the test machine.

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

struct SmtpResult {
    bool delivered = false;
    std::string error; // why not, when not
};

SmtpResult deliverBySmtp(const SmtpServer& server, const std::string& from, const std::vector<std::string>& recipients,
                         std::string_view message);

} // namespace mkw::sim::mail
