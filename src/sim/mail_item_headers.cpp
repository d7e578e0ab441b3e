#include "sim/mail_item_headers.hpp"

#include "sim/gmime_support.hpp"
#include "text/ascii_case.hpp"

#include <algorithm>
#include <array>

namespace mkw::sim::mail {

namespace {

// RFC 5322 limits a line to 998 characters.
constexpr std::size_t kMaxLine = 998;
// An encoded word has at most 75 characters (RFC 2047): "=?UTF-8?B?" and "?=" around at most 60 base64 characters.
constexpr std::size_t kEncodedWordBytes = 45;

constexpr std::array<std::string_view, 8> kHostHeaders{"From", "To",         "Cc",           "Subject",
                                                       "Date", "Message-ID", "MIME-Version", "Sensitivity"};
constexpr std::string_view kContentPrefix = "Content-";

bool isFieldNameChar(char c)
{
    return c >= 33 && c <= 126 && c != ':';
}

bool fitsAsItIs(const std::string& name, const std::string& value)
{
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    return printable && value.find("=?") == std::string::npos && name.size() + 2 + value.size() <= kMaxLine;
}

// The bytes of the UTF-8 sequence that starts with this byte; 1 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Encoded words of at most 75 characters, one per line, each holding whole UTF-8 sequences.
std::string encodedWords(const std::string& value)
{
    std::string raw;
    for (std::size_t start = 0; start < value.size();) {
        std::size_t end = start;
        while (end < value.size()) {
            const std::size_t next =
                std::min(value.size(), end + sequenceLength(static_cast<unsigned char>(value[end])));
            if (next - start > kEncodedWordBytes) break;
            end = next;
        }
        GText base64(g_base64_encode(reinterpret_cast<const guchar*>(value.data() + start), end - start));
        raw += (raw.empty() ? " =?UTF-8?B?" : "\n =?UTF-8?B?") + std::string(base64.get()) + "?=";
        start = end;
    }
    return raw + "\n";
}

} // namespace

HeaderVerdict itemHeaderVerdict(std::string_view name)
{
    if (name.empty() || name.size() + 2 > kMaxLine || !std::all_of(name.begin(), name.end(), isFieldNameChar))
        return HeaderVerdict::invalidName;
    const bool hostHeader = std::any_of(kHostHeaders.begin(), kHostHeaders.end(),
                                        [&](auto own) { return text::equalsIgnoringAsciiCase(own, name); });
    if (hostHeader || text::startsWithIgnoringAsciiCase(name, kContentPrefix)) return HeaderVerdict::hostHeader;
    return HeaderVerdict::send;
}

const char* verdictText(HeaderVerdict verdict)
{
    switch (verdict) {
    case HeaderVerdict::send:
        return "sent";
    case HeaderVerdict::invalidName:
        return "not a header name";
    case HeaderVerdict::hostHeader:
        return "the host writes this header itself";
    }
    return "";
}

void appendUnstructuredHeader(GMimeObject* object, const std::string& name, const std::string& value)
{
    g_mime_object_append_header(object, name.c_str(), "", nullptr);
    GMimeHeaderList* headers = g_mime_object_get_header_list(object);
    GMimeHeader* header = g_mime_header_list_get_header_at(headers, g_mime_header_list_get_count(headers) - 1);
    const std::string raw = fitsAsItIs(name, value) ? " " + value + "\n" : encodedWords(value);
    g_mime_header_set_raw_value(header, raw.c_str());
}

} // namespace mkw::sim::mail
