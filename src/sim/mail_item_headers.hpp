#pragma once
// The Internet headers an add-in set on an item through the property accessor, as they go on the wire. A header
// whose name is no valid field name, or names a header that the host writes itself (platform/mail_header_names.hpp),
// is not sent: the host's own header stands.

#include <gmime/gmime.h>
#include <string>
#include <string_view>

namespace mkw::sim::mail {

enum class HeaderVerdict { send, invalidName, hostHeader };

HeaderVerdict itemHeaderVerdict(std::string_view name);
// Why a header is not sent, for the transcript.
const char* verdictText(HeaderVerdict verdict);

// Appends an unstructured header (the subject, an item's header) to the object. A value of printable ASCII that fits
// one line and holds nothing that reads as an encoded word goes as it is; any other value (non-ASCII, control
// characters such as CR and LF, "=?", an overlong line) goes as encoded words on folded lines
// (mail_header_folding.hpp), so that it reads back as exactly the same text and never starts a second header.
void appendUnstructuredHeader(GMimeObject* object, const std::string& name, const std::string& value);

} // namespace mkw::sim::mail
