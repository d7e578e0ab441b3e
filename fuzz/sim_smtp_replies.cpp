// An SMTP conversation, read in pieces: whatever the server sends (and whatever the client is taken to send between
// its pieces), the last reply kept is bounded, free of control characters and starts with its code, and so is the
// command it answers.
#include "sim/smtp_replies.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void requireClean(std::string_view text)
{
    if (text.size() > 1024) std::abort();
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::size_t chunk = data[0] % 16 + 1;
    const bool withCommands = data[0] & 0x80;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    mkw::sim::mail::SmtpReplies replies;
    for (std::size_t start = 0, n = 0; start < bytes.size(); start += chunk, ++n) {
        if (withCommands && n % 2 == 1)
            replies.wrote(bytes.substr(start, chunk));
        else
            replies.read(bytes.substr(start, chunk));
    }
    requireClean(replies.awaited());
    const auto& last = replies.last();
    if (!last) return 0;
    requireClean(last->text);
    requireClean(last->command);
    if (last->text.size() < 3 || last->code < 0 || last->code > 999) std::abort();
    for (int i = 0; i < 3; ++i)
        if (last->text[i] < '0' || last->text[i] > '9') std::abort();
    return 0;
}
