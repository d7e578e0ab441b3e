#pragma once
// The replies an SMTP server sends (RFC 5321 section 4.2), read as they arrive in pieces, to tell the user what the
// server said when it refuses a message. The server is outside input: lines are kept only up to a bound, and control
// characters never reach the text.

#include <string>
#include <string_view>

namespace mkw::sim::mail {

class SmtpReplies {
public:
    // The next bytes the server sent; a line may be split across calls.
    void read(std::string_view bytes);
    // The last complete reply that refused (a code from 400 on): its code and text, the lines of a multi-line reply
    // joined by blanks ("550 5.1.1 No such mailbox here"); empty when none refused. The client's own steps after a
    // refusal (QUIT and its "221") leave it as it is.
    const std::string& refusal() const { return refusal_; }

private:
    void line(std::string_view text);
    std::string line_;    // the line being read
    std::string pending_; // the lines of the reply being read
    std::string refusal_;
};

} // namespace mkw::sim::mail
