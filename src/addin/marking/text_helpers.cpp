#include "addin/marking/text_helpers.hpp"

#include "text/ascii_case.hpp"

#include "json/unicode.hpp"

namespace mkw::addin {

namespace {

char32_t foldCase(char32_t c)
{
    if (c < 0x80) return static_cast<char32_t>(text::asciiLower(static_cast<char>(c)));
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20; // Latin-1 capitals
    if (c >= 0x100 && c <= 0x17F) {                             // Latin Extended-A: mostly capital/small pairs
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (c == 0x178) return 0xFF;
        if (oddPairs) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2)) return c + 0x20; // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                 // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;                 // Cyrillic capitals with marks
    return c;
}

} // namespace

std::string replaceLineBreakTags(std::string_view piece)
{
    std::string out;
    out.reserve(piece.size());
    for (std::size_t i = 0; i < piece.size();) {
        if (i + 4 <= piece.size() && piece[i] == '<' && text::asciiLower(piece[i + 1]) == 'b' &&
            text::asciiLower(piece[i + 2]) == 'r' && piece[i + 3] == '>') {
            out += '\r';
            i += 4;
        } else {
            out += piece[i++];
        }
    }
    return out;
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos)
{
    return json::next_code_point(text, pos);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (foldCase(nextCodePoint(a, i)) != foldCase(nextCodePoint(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

std::size_t utf16Length(std::string_view text)
{
    std::size_t units = 0;
    json::for_each_utf16_unit(text, [&](char16_t) { ++units; });
    return units;
}

} // namespace mkw::addin
