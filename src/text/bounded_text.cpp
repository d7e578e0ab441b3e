/*
 * Works on UTF-8 only through continuation bytes (10xxxxxx): cutAtCharacter moves a cut back off
 * them, shortened leaves room for "..." and cuts there, and joinedFirst shortens each shown entry
 * and counts the entries it leaves out.
 */
#include "text/bounded_text.hpp"

#include <algorithm>

namespace mkw::text {

namespace {

constexpr std::string_view kEllipsis = "...";

bool continuesSequence(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes)
{
    if (maxBytes >= text.size()) return text;
    // text[maxBytes] is the first byte dropped, and while it continues a sequence the cut moves
    // back. For 61 C3 A9 with maxBytes 2, text[2] is A9, so the cut moves to 1 and gives "a".
    while (maxBytes > 0 && continuesSequence(text[maxBytes]))
        --maxBytes;
    return text.substr(0, maxBytes);
}

std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !continuesSequence(c); }));
}

std::string shortened(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return std::string(text);
    // Three bytes are kept for the ellipsis, so maxBytes 10 keeps at most 7 bytes of text, and
    // maxBytes 3 gives "..." alone.
    const std::size_t keep = maxBytes > kEllipsis.size() ? maxBytes - kEllipsis.size() : 0;
    return std::string(cutAtCharacter(text, keep)) + std::string(kEllipsis);
}

std::string joinedFirst(std::span<const std::string> entries, std::string_view separator, ListLimits limits)
{
    const std::size_t shown = std::min(entries.size(), limits.entries);
    std::string joined;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) joined += separator;
        joined += shortened(entries[i], limits.entryBytes);
    }
    if (shown < entries.size()) joined += " and " + std::to_string(entries.size() - shown) + " more";
    return joined;
}

} // namespace mkw::text
