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

// Adds the bytes to the line being read and hands on each line once whole, without its line end, control characters
// made blanks.
template <typename Whole> void readLines(std::string& line, std::string_view bytes, Whole whole)
{
    for (const char c : bytes) {
        if (c == '\n') {
            const std::string complete = std::move(line);
            line.clear();
            whole(complete);
        } else if (c != '\r' && line.size() < kMaxText) {
            const auto byte = static_cast<unsigned char>(c);
            line += byte < 0x20 || byte == 0x7F ? ' ' : c;
        }
    }
}

// A command's verb, with the keyword its argument starts with: "EHLO", "MAIL FROM", "RCPT TO", "QUIT".
std::string verbOf(std::string_view command)
{
    const std::string_view verb = command.substr(0, command.find(' '));
    const std::string_view rest = command.substr(std::min(command.size(), verb.size() + 1));
    for (const std::string_view keyword : {"FROM:", "TO:"})
        if (rest.starts_with(keyword))
            return std::string(verb) + " " + std::string(keyword.substr(0, keyword.size() - 1));
    return std::string(verb);
}

} // namespace

void SmtpReplies::read(std::string_view bytes)
{
    readLines(line_, bytes, [this](std::string_view text) { replyLine(text); });
}

void SmtpReplies::wrote(std::string_view bytes)
{
    readLines(command_, bytes, [this](std::string_view text) { commandLine(text); });
}

// "250-first line", "250-second line", "250 last line": a hyphen after the code continues the reply.
void SmtpReplies::replyLine(std::string_view text)
{
    const bool coded = text.size() >= 3 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) &&
                       (text.size() == 3 || text[3] == ' ' || text[3] == '-');
    if (!coded) return;
    const std::string_view code = text.substr(0, 3);
    if (pending_.text.empty()) {
        appendBounded(pending_.text, code);
    } else if (code != std::string_view(pending_.text).substr(0, 3)) {
        pending_.wellFormed = false;
        appendBounded(pending_.text, " ");
        appendBounded(pending_.text, code);
    }
    const std::string_view message = text.size() > 4 ? text.substr(4) : std::string_view();
    if (!message.empty()) {
        appendBounded(pending_.text, " ");
        appendBounded(pending_.text, message);
    }
    if (text.size() > 3 && text[3] == '-') return;
    pending_.code = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    pending_.command = answered_;
    // The reply to the goodbye, or to nothing after it, says nothing of the delivery.
    if (!quitting_) last_ = std::move(pending_);
    pending_ = {};
    greeted_ = true;
    awaited_.clear();
}

void SmtpReplies::commandLine(std::string_view text)
{
    answered_ = std::string(text);
    awaited_ = verbOf(text);
    if (awaited_ == "QUIT") quitting_ = true;
}

} // namespace mkw::sim::mail
