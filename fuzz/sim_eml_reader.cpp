// The simulated mail host's message reader: any bytes either read or are refused with a reason, never reading
// outside the input; what reads stays within the bounds (the parser met no more headers than were counted before it
// ran), and becomes a received item.
#include "sim/mail_reader.hpp"
#include "sim/outlook_message_items.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = mkw::sim::mail::readMail(bytes);
    if (!read.mail) {
        if (read.problem.empty()) std::abort();
        return 0;
    }
    const auto& mail = *read.mail;
    if (mail.headers.empty() || mail.parts.size() > mkw::sim::mail::kMaxParts ||
        mail.headers.size() > mkw::sim::mail::kMaxHeaderLines)
        std::abort();
    std::size_t attachmentBytes = 0;
    for (const auto& attachment : mail.attachments) {
        if (attachment.fileName.empty()) std::abort();
        attachmentBytes += attachment.content.size();
    }
    if (attachmentBytes > 2 * size + 65536) std::abort(); // decoding never makes much more than it reads
    const auto item = mkw::sim::outlook::receivedItem(mail);
    if (item->Attachments()->Count() != static_cast<int>(mail.attachments.size())) std::abort();
    return 0;
}
