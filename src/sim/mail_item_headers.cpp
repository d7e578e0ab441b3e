#include "sim/mail_item_headers.hpp"

#include "sim/mail_header_folding.hpp"
#include "text/ascii_case.hpp"

#include <algorithm>
#include <array>

namespace mkw::sim::mail {

namespace {

constexpr std::array<std::string_view, 8> kHostHeaders{"From", "To",         "Cc",           "Subject",
                                                       "Date", "Message-ID", "MIME-Version", "Sensitivity"};
constexpr std::string_view kContentPrefix = "Content-";

bool isFieldNameChar(char c)
{
    return c >= 33 && c <= 126 && c != ':';
}

bool fitsAsItIs(const std::string& name, const std::string& value)
{
    return isPlainHeaderText(value) && name.size() + 2 + value.size() <= kMaxLineLength;
}

} // namespace

HeaderVerdict itemHeaderVerdict(std::string_view name)
{
    if (name.empty() || name.size() + 2 > kMaxLineLength || !std::all_of(name.begin(), name.end(), isFieldNameChar))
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
    if (fitsAsItIs(name, value)) {
        appendRawHeader(object, name, " " + value + "\n");
        return;
    }
    FoldedValue folded(name.size());
    folded.encodedText(value);
    appendRawHeader(object, name, folded.raw());
}

} // namespace mkw::sim::mail
