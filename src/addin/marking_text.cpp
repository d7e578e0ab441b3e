/*
 * Text helpers over UTF-8. nextCodePoint decodes one code point at a time and replaces malformed
 * bytes with U+FFFD while advancing one byte; equalsIgnoreCase and utf16Length build on it.
 * foldCase lowers only ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic capitals and
 * leaves every other character as it is. The remaining helpers rewrite <br> tags, upper-case ASCII
 * and encode a code point back to UTF-8.
 */
#include "addin/marking_text.hpp"

namespace mkw::addin {

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char32_t foldCase(char32_t c)
{
    if (c < 0x80) return static_cast<char32_t>(asciiLower(static_cast<char>(c)));
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20; // Latin-1 capitals
    if (c >= 0x100 && c <= 0x17F) {                             // Latin Extended-A: mostly capital/small pairs
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (c == 0x178) return 0xFF;
        // In these runs the capital is odd and its small form follows, so 0x139 folds to 0x13A.
        // Elsewhere in the block the capital is even, so 0x100 folds to 0x101.
        if (oddPairs) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2)) return c + 0x20; // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                 // Cyrillic capitals
    // These capitals lie 0x50 below their small forms, so 0x401 folds to 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;                 // Cyrillic capitals with marks
    return c;
}

} // namespace

std::string replaceLineBreakTags(std::string_view piece)
{
    std::string out;
    out.reserve(piece.size());
    for (std::size_t i = 0; i < piece.size();) {
        // Only the exact four-character tag matches, with b and r in either case, and each match
        // becomes one carriage return. A variant such as "<br/>" or "<br >" is kept as it stands.
        if (i + 4 <= piece.size() && piece[i] == '<' && asciiLower(piece[i + 1]) == 'b' &&
            asciiLower(piece[i + 2]) == 'r' && piece[i + 3] == '>') {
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
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // Lead bytes 0x80 to 0xC1, and those above 0xF4, can never start a valid sequence and fall to
    // the replacement branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    // The lead needs extra bytes after it. For lead 0xE2 with one byte following, size - pos is 2,
    // which is not more than extra (2), so the sequence is rejected.
    if (text.size() - pos <= extra) {
        ++pos;
        return 0xFFFD;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the next call restarts at the byte that broke the
            // sequence.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // This rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values above 0x10FFFF and
    // UTF-16 surrogates.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    // Both strings advance one code point per step, so their byte lengths may differ. Any
    // malformed bytes compare equal, since each decodes to U+FFFD.
    while (i < a.size() && j < b.size()) {
        if (foldCase(nextCodePoint(a, i)) != foldCase(nextCodePoint(b, j))) return false;
    }
    // A proper prefix stops the loop early and is reported unequal here.
    return i == a.size() && j == b.size();
}

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::size_t utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();)
        units += nextCodePoint(text, pos) >= 0x10000 ? 2 : 1;
    return units;
}

void appendUtf8(std::string& out, char32_t cp)
{
    // Emits one to four bytes by range, so 0xE9 gives C3 A9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace mkw::addin
