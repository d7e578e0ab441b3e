#pragma once
// The locations that the registry names for the configuration: an HTTP(S) URL or a file path.

#include <string>
#include <string_view>

namespace mkw::addin {

// True when the first four characters are "http" in any letter case.
bool isHttpLocation(std::string_view location);

// The location as it may be logged and shown. A URL (an http location, or any text with "://") shows "***@" in place
// of whatever stands between its scheme and the last "@" it holds (a user name and password, also one with an
// unescaped "/", "?" or "#"), and loses its query and its fragment; a file path is kept as it is.
std::string redactLocation(std::string_view location);

// A client's reason for failing to reach the location, as it may be shown beside it: the reason itself, unless it
// quotes a piece of what redactLocation withholds (a client names the host it parsed, which a malformed URL takes
// from its user name or password); then a plain statement that it does.
std::string redactReason(std::string_view location, std::string_view reason);

} // namespace mkw::addin
