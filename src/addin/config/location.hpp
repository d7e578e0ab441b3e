#pragma once
// The locations that the registry names for the configuration: an HTTP(S) URL or a file path.

#include <string>
#include <string_view>

namespace mkw::addin {

// True when the first four characters are "http" in any letter case.
bool isHttpLocation(std::string_view location);

// The location as it may be logged and shown: a URL loses its user name and password ("user:password@"), its query
// and its fragment; a file path is kept as it is.
std::string redactLocation(std::string_view location);

} // namespace mkw::addin
