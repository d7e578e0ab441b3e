#include "addin/config/location.hpp"

#include "text/ascii_case.hpp"

namespace mkw::addin {

namespace {

constexpr std::string_view kWithheld = "***";

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeCharacter(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool looksLikeUrl(std::string_view location)
{
    return isHttpLocation(location) || location.find("://") != std::string_view::npos;
}

// Where the authority of a URL begins: after its scheme, the ":" and the slashes (of either kind) that follow; 0 when
// the text does not begin with a scheme.
std::size_t authorityStart(std::string_view url)
{
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(url[0])) return 0;
    for (std::size_t i = 1; i < colon; ++i)
        if (!isSchemeCharacter(url[i])) return 0;
    const auto start = url.find_first_not_of("/\\", colon + 1);
    return start == std::string_view::npos ? url.size() : start;
}

// What a URL's user name and password may be: from the authority's start to the last "@" of the URL. A user name or
// password may hold a "/", "?" or "#" that was not escaped, and no reader can tell where it ends, so whatever stands
// before the last "@" is taken for them, wherever that "@" is. Empty without an "@".
std::string_view userInfo(std::string_view url)
{
    const std::size_t start = authorityStart(url);
    const auto at = url.rfind('@');
    if (at == std::string_view::npos || at < start) return {};
    return url.substr(start, at - start + 1);
}

} // namespace

bool isHttpLocation(std::string_view location)
{
    return text::startsWithIgnoringAsciiCase(location, "http");
}

std::string redactLocation(std::string_view location)
{
    if (!looksLikeUrl(location)) return std::string(location);
    const std::size_t start = authorityStart(location);
    std::string shown(location.substr(0, start));
    std::string_view rest = location.substr(start);
    if (const std::string_view withheld = userInfo(location); !withheld.empty()) {
        shown += kWithheld;
        shown += '@';
        rest = location.substr(start + withheld.size());
    }
    // The query and the fragment are where access tokens travel.
    shown += rest.substr(0, rest.find_first_of("?#"));
    return shown;
}

std::string redactReason(std::string_view location, std::string_view reason)
{
    if (!looksLikeUrl(location)) return std::string(reason);
    std::string_view withheld = userInfo(location);
    // The pieces a client may quote, a host name it parsed from a malformed user name or password above all.
    while (!withheld.empty()) {
        const auto end = withheld.find_first_of(":/\\?#[]@");
        const std::string_view piece = withheld.substr(0, end);
        if (!piece.empty() && text::containsIgnoringAsciiCase(reason, piece))
            return "the reason quotes a part of the location that is not shown";
        withheld.remove_prefix(end == std::string_view::npos ? withheld.size() : end + 1);
    }
    return std::string(reason);
}

} // namespace mkw::addin
