#include "sim/smtp_replies.hpp"

#include <algorithm>

namespace mkw::sim::mail {

namespace {

// More than any reply a person reads; a longer line or reply is cut there.
constexpr std::size_t kMaxText = 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void appendBounded(std::string& text, std::string_view more)
{
    text.append(more.substr(0, kMaxText - std::min(kMaxText, text.size())));
}

} // namespace

void SmtpReplies::read(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c == '\n') {
            line(line_);
            line_.clear();
        } else if (c != '\r' && line_.size() < kMaxText) {
            const auto byte = static_cast<unsigned char>(c);
            line_ += byte < 0x20 || byte == 0x7F ? ' ' : c;
        }
    }
}

// "250-first line", "250-second line", "250 last line": a hyphen after the code continues the reply.
void SmtpReplies::line(std::string_view text)
{
    const bool coded = text.size() >= 3 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) &&
                       (text.size() == 3 || text[3] == ' ' || text[3] == '-');
    if (!coded) return;
    if (pending_.empty()) appendBounded(pending_, text.substr(0, 3));
    const std::string_view message = text.size() > 4 ? text.substr(4) : std::string_view();
    if (!message.empty()) {
        appendBounded(pending_, " ");
        appendBounded(pending_, message);
    }
    if (text.size() > 3 && text[3] == '-') return;
    if (pending_.front() >= '4') refusal_ = pending_;
    pending_.clear();
}

} // namespace mkw::sim::mail
