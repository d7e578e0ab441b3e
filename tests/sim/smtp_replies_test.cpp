// What the user is told of the reply that ended a delivery: the last reply before the client's goodbye, whole and
// clean, with the command it answered, however the bytes arrive.
#include "sim/smtp_replies.hpp"

#include <gtest/gtest.h>

namespace {

using mkw::sim::mail::SmtpReplies;

// A conversation: lines that start with "> " are the client's commands, the rest the server's bytes, given in pieces.
SmtpReplies heard(const std::string& conversation, std::size_t chunk)
{
    SmtpReplies replies;
    std::size_t start = 0;
    while (start < conversation.size()) {
        // Finds where the current line ends, its line feed included. When no line feed is left,
        // find gives npos, and the min with size - 1 makes end equal the size. For "550 no line
        // end" (15 bytes), end = min(npos, 14) + 1 = 15, so the last unterminated line is still
        // taken whole.
        const std::size_t end = std::min(conversation.find('\n', start), conversation.size() - 1) + 1;
        const std::string_view line = std::string_view(conversation).substr(start, end - start);
        // A client line goes to wrote in one piece, without its "> " but with its line ending.
        // Only the server's bytes are cut into chunks.
        if (line.starts_with("> ")) {
            replies.wrote(line.substr(2));
        } else {
            // substr clamps the last piece, so a line whose length is not a multiple of chunk
            // still ends with a short piece. A chunk larger than the line sends it whole.
            for (std::size_t piece = 0; piece < line.size(); piece += chunk)
                replies.read(line.substr(piece, chunk));
        }
        start = end;
    }
    return replies;
}

TEST(SmtpReplies, TheLastReplyBeforeTheGoodbyeIsKeptWholeAndClean)
{
    // Longer than what is kept: the expected text is "550 " and 1020 x's, 1024 characters in all.
    // A reply spread over two such lines is cut to the same length.
    const std::string longText(3000, 'x');
    // Each case pairs a conversation with the reply expected to be reported. Code 0 and an empty
    // command go with an empty text, where no reply is kept. wellFormed is false only where the
    // lines of one reply carry different codes.
    const struct {
        const char* what;
        std::string conversation;
        std::string text; // of the last reply; empty for none
        int code;
        std::string command;
        bool wellFormed;
    } cases[] = {
        {"one line", "220 ready\r\n> RCPT TO:<bob@example.org>\r\n550 5.1.1 No such mailbox here\r\n",
         "550 5.1.1 No such mailbox here", 550, "RCPT TO:<bob@example.org>", true},
        {"the goodbye after it", "> RCPT TO:<a@b>\r\n550 5.1.1 No such mailbox here\r\n> QUIT\r\n221 Bye\r\n",
         "550 5.1.1 No such mailbox here", 550, "RCPT TO:<a@b>", true},
        {"a refusal a later reply passed",
         "220 ready\r\n> EHLO me\r\n502 5.5.2 EHLO not implemented\r\n> HELO me\r\n"
         "250 hello\r\n> DATA\r\n354 go ahead\r\n",
         "354 go ahead", 354, "DATA", true},
        {"several lines", "> DATA\r\n554-5.7.1 Message refused:\r\n554-the content\r\n554 is not accepted\r\n",
         "554 5.7.1 Message refused: the content is not accepted", 554, "DATA", true},
        {"lines of two codes", "> DATA\r\n250-first\r\n550 last\r\n", "250 first 550 last", 550, "DATA", false},
        {"a code alone", "554\r\n", "554", 554, "", true},
        {"the greeting", "220 ready\r\n", "220 ready", 220, "", true},
        {"the later of two", "450 first\r\n550 second\r\n", "550 second", 550, "", true},
        {"bare line feeds", "550 no CR\n", "550 no CR", 550, "", true},
        {"an unfinished reply", "550-first line\r\n", "", 0, "", true},
        {"an unfinished line", "550 no line end", "", 0, "", true},
        {"lines without a code", "hello\r\n55 short\r\n5500 long\r\nabc def\r\n", "", 0, "", true},
        {"control characters", "550 red \x1b[31mtext\x07 and a tab\t\r\n", "550 red  [31mtext  and a tab ", 550, "",
         true},
        {"a line too long", "550 " + longText + "\r\n", "550 " + std::string(1020, 'x'), 550, "", true},
        {"a reply too long", "550-" + longText + "\r\n550 " + longText + "\r\n", "550 " + std::string(1020, 'x'), 550,
         "", true},
    };
    // Each conversation is heard three times: whole, a byte at a time and in threes. Every split
    // must give the same reply, since a line or reply may be cut anywhere.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t chunk : {c.conversation.size() + 1, std::size_t{1}, std::size_t{3}}) {
            SCOPED_TRACE("in pieces of " + std::to_string(chunk));
            const SmtpReplies replies = heard(c.conversation, chunk);
            // A reply is present exactly when a text is expected. The field checks below are
            // skipped when there is none, because dereferencing an empty last() is not allowed.
            ASSERT_EQ(replies.last().has_value(), !c.text.empty());
            if (!replies.last()) continue;
            EXPECT_EQ(replies.last()->text, c.text);
            EXPECT_EQ(replies.last()->code, c.code);
            EXPECT_EQ(replies.last()->command, c.command);
            EXPECT_EQ(replies.last()->wellFormed, c.wellFormed);
        }
    }
}

// The wait the client is in: for the greeting, for the reply to a command (named by its verb), for nothing, or for
// the reply to its goodbye, which ends nothing.
TEST(SmtpReplies, TheAwaitedReplyIsKnownByItsCommand)
{
    // greeted turns true only once the greeting is complete, so a first line with "-" leaves it
    // false. awaited holds the command's verb, two words for MAIL FROM and RCPT TO, and is empty
    // once a reply comes.
    const struct {
        const char* what;
        std::string conversation;
        bool greeted;
        std::string awaited;
        bool quitting;
    } cases[] = {
        {"nothing yet", "", false, "", false},
        {"a greeting in part", "220-peer\r\n", false, "", false},
        {"EHLO", "220 ready\r\n> EHLO me\r\n", true, "EHLO", false},
        {"MAIL FROM", "220 ready\r\n> MAIL FROM:<a@b>\r\n", true, "MAIL FROM", false},
        {"RCPT TO", "220 ready\r\n> RCPT TO:<a@b>\r\n", true, "RCPT TO", false},
        {"a reply came", "220 ready\r\n> RCPT TO:<a@b>\r\n250 OK\r\n", true, "", false},
        {"the goodbye", "220 ready\r\n> QUIT\r\n", true, "QUIT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole and byte by byte. The state must not depend on how the server's bytes were split.
        for (std::size_t chunk : {c.conversation.size() + 1, std::size_t{1}}) {
            const SmtpReplies replies = heard(c.conversation, chunk);
            EXPECT_EQ(replies.greeted(), c.greeted);
            EXPECT_EQ(replies.awaited(), c.awaited);
            EXPECT_EQ(replies.quitting(), c.quitting);
        }
    }
}

} // namespace
