#pragma once
// One SMTP conversation as its client sees it (RFC 5321 section 4.2): the commands the client sent and the replies
// the server sent, read as they arrive in pieces, to know which reply is awaited and to tell the user what the reply
// that ended a delivery said. The server is outside input: lines are kept only up to a bound, and control characters
// never reach the text.

#include <optional>
#include <string>
#include <string_view>

namespace mkw::sim::mail {

struct SmtpReply {
    // The command line it answers ("RCPT TO:<bob@example.org>"); empty for the greeting.
    std::string command;
    // Its code and text, the lines of a multi-line reply joined by blanks ("550 5.1.1 No such mailbox here"); a line
    // whose code differs from the first line's keeps its code ("250 first 550 last").
    std::string text;
    // The code of its last line, which decides, as the client library reads it.
    int code = 0;
    // Every line has the same code, as the protocol requires.
    bool wellFormed = true;
};

class SmtpReplies {
public:
    // The next bytes the server sent; a line may be split across calls.
    void read(std::string_view bytes);
    // The next bytes the client sent as commands.
    void wrote(std::string_view bytes);

    // The server's greeting (its first reply) came.
    bool greeted() const { return greeted_; }
    // The verb of the command whose reply is awaited ("EHLO", "RCPT TO"); empty while the greeting is awaited or
    // nothing is.
    const std::string& awaited() const { return awaited_; }
    // The client said goodbye (QUIT): what follows ends nothing.
    bool quitting() const { return quitting_; }
    // The last complete reply before the goodbye, which ended the conversation when it refused (a code from 400 on)
    // or broke the protocol; none before the greeting.
    const std::optional<SmtpReply>& last() const { return last_; }

private:
    void replyLine(std::string_view text);
    void commandLine(std::string_view text);

    std::string line_;     // the server's line being read
    std::string command_;  // the client's line being read
    std::string answered_; // the last command line sent
    std::string awaited_;
    SmtpReply pending_; // the reply being read
    std::optional<SmtpReply> last_;
    bool greeted_ = false;
    bool quitting_ = false;
};

} // namespace mkw::sim::mail
