/*
 * Converts between UTF-8 and code points for the rich-text types, keeping surrogates and values
 * above U+10FFFF out in both directions. It also renders a character format or an alignment number
 * as the short text used when paragraphs are described.
 */
#include "sim/rich_text.hpp"

#include "json/unicode.hpp"
#include <cstdio>

namespace mkw::sim {

char32_t nextSequence(std::string_view text, std::size_t& pos)
{
    const char32_t cp = json::next_code_point(text, pos);
    // A UTF-8 sequence can still spell a surrogate code point; it becomes the replacement
    // character, so the non-ASCII path never yields a surrogate.
    return cp >= 0xD800 && cp <= 0xDFFF ? json::replacement_character : cp;
}

std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        out.push_back(nextCodePoint(text, pos));
    return out;
}

void appendUtf8(std::string& out, char32_t cp)
{
    // Values above U+10FFFF and surrogates are written as the replacement character.
    json::append_code_point(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? json::replacement_character : cp);
}

std::string describeFormat(const CharFormat& f)
{
    char colour[8];
    // The colour's low byte is red, so 0x0000FF prints "#ff0000"; "#rrggbb" plus its terminator
    // fills the eight bytes exactly.
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", static_cast<unsigned>(f.color & 0xFF),
                  static_cast<unsigned>((f.color >> 8) & 0xFF), static_cast<unsigned>((f.color >> 16) & 0xFF));
    // Half points become points, with an odd count adding ".5": 25 gives "12.5" and 24 gives "12".
    std::string out = f.font + " " + std::to_string(f.halfPoints / 2) + (f.halfPoints % 2 ? ".5" : "") + " " + colour;
    if (f.bold) out += " b";
    if (f.italic) out += " i";
    if (f.underline) out += " u";
    if (f.strike) out += " s";
    return out;
}

const char* alignmentName(int alignment)
{
    switch (alignment) {
    case 1:
        return "centre";
    case 2:
        return "right";
    case 3:
        return "justify";
    default:
        return "left";
    }
}

} // namespace mkw::sim
