// What the mail host takes as an address or an SMTP server: whatever reaches the SMTP envelope or a header is plain.
#include "sim/mail_address.hpp"
#include "sim/smtp_client.hpp"

#include <gtest/gtest.h>

namespace {

using mkw::sim::mail::MailAddress;
using mkw::sim::mail::parseMailAddress;
using mkw::sim::mail::parseSmtpServer;
using mkw::sim::mail::SmtpServer;

// Each case pairs an input with what parseMailAddress must return, where nullopt means rejected.
// An encoded-word display name is decoded (the UTF-8 Q form gives "Jörg"). Lists, groups, quoted
// local parts, non-ASCII local parts and any CR LF are refused, so text after a line break can
// never become a second envelope command.
TEST(MailAddress, OneMailboxWithAPlainAddress)
{
    const struct {
        const char* text;
        std::optional<MailAddress> parsed;
    } cases[] = {
        {"ann@example.org", MailAddress{"", "ann@example.org"}},
        {"Ann Example <ann@example.org>", MailAddress{"Ann Example", "ann@example.org"}},
        {"\"Müller, Änne\" <a.mueller+mw@mail.example.de>",
         MailAddress{"Müller, Änne", "a.mueller+mw@mail.example.de"}},
        {"=?UTF-8?Q?J=C3=B6rg?= <j@example.org>", MailAddress{"Jörg", "j@example.org"}},
        {"", std::nullopt},
        {"ann", std::nullopt},
        {"ann@", std::nullopt},
        {"@example.org", std::nullopt},
        {"ann@@example.org", std::nullopt},
        {"ann..b@example.org", std::nullopt},
        {".ann@example.org", std::nullopt},
        {"ann@example..org", std::nullopt},
        {"ann@exa_mple.org", std::nullopt},
        {"änne@example.org", std::nullopt},
        {"a@b.c, d@e.f", std::nullopt},
        {"Group: a@b.c;", std::nullopt},
        {"ann@example.org\r\nRCPT TO:<eve@example.org>", std::nullopt},
        {"Ann\r\n <ann@example.org>", std::nullopt},
        {"\"a b\"@example.org", std::nullopt},
    };
    for (const auto& c : cases) {
        // Tags any failure with the input text, so the failing case is named.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseMailAddress(c.text), c.parsed);
    }
    // 65 letters plus "@example.org" make 77 characters, under the whole-address limit, so only
    // the local part's length is over.
    EXPECT_FALSE(parseMailAddress(std::string(65, 'a') + "@example.org")) << "a local part of more than 64";
    // "a@", 250 letters and ".org" make 256 characters.
    EXPECT_FALSE(parseMailAddress("a@" + std::string(250, 'b') + ".org")) << "an address of more than 254";
}

// A server needs a host and a port from 1 to 65535. An IPv6 host keeps its brackets, and the
// unbracketed "::1:25" is refused because its host and port cannot be told apart.
TEST(MailAddress, ServersAreAHostAndAPort)
{
    const struct {
        const char* text;
        std::optional<SmtpServer> parsed;
    } cases[] = {
        {"127.0.0.1:2525", SmtpServer{"127.0.0.1", 2525}},
        {"mail.example.org:25", SmtpServer{"mail.example.org", 25}},
        {"[::1]:587", SmtpServer{"[::1]", 587}},
        {"localhost:65535", SmtpServer{"localhost", 65535}},
        {"localhost", std::nullopt},
        {"localhost:", std::nullopt},
        {":25", std::nullopt},
        {"localhost:0", std::nullopt},
        {"localhost:65536", std::nullopt},
        {"localhost:25x", std::nullopt},
        {"localhost:-1", std::nullopt},
        {"user@localhost:25", std::nullopt},
        {"localhost/x:25", std::nullopt},
        {"::1:25", std::nullopt},
        {"local host:25", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseSmtpServer(c.text), c.parsed);
    }
}

} // namespace
