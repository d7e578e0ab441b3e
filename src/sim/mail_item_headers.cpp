/*
 * Decides whether an add-in's item header is sent, and writes unstructured header values onto a
 * GMime object: raw when they fit one line as they are, and otherwise as folded encoded words.
 */
#include "sim/mail_item_headers.hpp"

#include "platform/mail_header_names.hpp"
#include "sim/mail_header_folding.hpp"

namespace mkw::sim::mail {

namespace {

bool fitsAsItIs(const std::string& name, const std::string& value)
{
    // The 2 is the colon and the blank after the name; for example, a 7-byte name with a 60-byte
    // value takes 69 bytes of the line.
    return isPlainHeaderText(value) && name.size() + 2 + value.size() <= kMaxLineLength;
}

} // namespace

HeaderVerdict itemHeaderVerdict(std::string_view name)
{
    // The name is checked before the host's list, so a name that is both invalid and written by
    // the host reports invalidName.
    if (!platform::outlook::isHeaderFieldName(name)) return HeaderVerdict::invalidName;
    if (platform::outlook::isHeaderTheHostWrites(name)) return HeaderVerdict::hostHeader;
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
