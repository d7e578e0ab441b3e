// The replies of an SMTP server, read in pieces: whatever arrives, the refusal kept is bounded, free of control
// characters, and starts with a refusing code.
#include "sim/smtp_replies.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::size_t chunk = data[0] % 16 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    mkw::sim::mail::SmtpReplies replies;
    for (std::size_t start = 0; start < bytes.size(); start += chunk)
        replies.read(bytes.substr(start, chunk));
    const std::string& refusal = replies.refusal();
    if (refusal.empty()) return 0;
    if (refusal.size() > 1024 || refusal.size() < 3 || refusal[0] < '4' || refusal[0] > '9') std::abort();
    for (const char c : refusal)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    return 0;
}
