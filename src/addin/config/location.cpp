#include "addin/config/location.hpp"

#include "text/ascii_case.hpp"

namespace mkw::addin {

bool isHttpLocation(std::string_view location)
{
    return text::startsWithIgnoringAsciiCase(location, "http");
}

std::string redactLocation(std::string_view location)
{
    const auto scheme = location.find("://");
    if (scheme == std::string_view::npos) return std::string(location);
    const auto authorityStart = scheme + 3;
    // The query and the fragment are where access tokens travel.
    location = location.substr(0, location.find_first_of("?#", authorityStart));
    const auto authority = location.substr(authorityStart, location.find('/', authorityStart) - authorityStart);
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(location);
    std::string redacted(location.substr(0, authorityStart));
    redacted += location.substr(authorityStart + at + 1);
    return redacted;
}

} // namespace mkw::addin
