// What the user is told of a server's refusal: the last refusing reply, whole, however the bytes arrive.
#include "sim/smtp_replies.hpp"

#include <gtest/gtest.h>

namespace {

using mkw::sim::mail::SmtpReplies;

std::string refusalOf(const std::string& bytes, std::size_t chunk)
{
    SmtpReplies replies;
    for (std::size_t start = 0; start < bytes.size(); start += chunk)
        replies.read(std::string_view(bytes).substr(start, chunk));
    return replies.refusal();
}

TEST(SmtpReplies, TheLastRefusalIsKeptWholeAndClean)
{
    const std::string longText(3000, 'x');
    const struct {
        const char* what;
        std::string bytes;
        std::string refusal;
    } cases[] = {
        {"one line", "220 ready\r\n550 5.1.1 No such mailbox here\r\n", "550 5.1.1 No such mailbox here"},
        {"the client's QUIT after it", "550 5.1.1 No such mailbox here\r\n221 Bye\r\n",
         "550 5.1.1 No such mailbox here"},
        {"several lines", "554-5.7.1 Message refused:\r\n554-the content\r\n554 is not accepted\r\n",
         "554 5.7.1 Message refused: the content is not accepted"},
        {"a code alone", "554\r\n", "554"},
        {"a temporary refusal", "250 OK\r\n451 4.3.0 Try again later\r\n", "451 4.3.0 Try again later"},
        {"the later of two", "450 first\r\n550 second\r\n", "550 second"},
        {"no refusal", "220 ready\r\n250-peer\r\n250 HELP\r\n", ""},
        {"bare line feeds", "550 no CR\n", "550 no CR"},
        {"an unfinished reply", "550-first line\r\n", ""},
        {"an unfinished line", "550 no line end", ""},
        {"lines without a code", "hello\r\n55 short\r\n5500 long\r\nabc def\r\n", ""},
        {"control characters", "550 red \x1b[31mtext\x07 and a tab\t\r\n", "550 red  [31mtext  and a tab "},
        {"a line too long", "550 " + longText + "\r\n", "550 " + std::string(1020, 'x')},
        {"a reply too long", "550-" + longText + "\r\n550 " + longText + "\r\n", "550 " + std::string(1020, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t chunk : {c.bytes.size() + 1, std::size_t{1}, std::size_t{3}})
            EXPECT_EQ(refusalOf(c.bytes, chunk), c.refusal) << "in pieces of " << chunk;
    }
}

} // namespace
