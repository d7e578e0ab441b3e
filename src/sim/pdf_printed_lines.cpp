#include "sim/pdf_printed_lines.hpp"

#include "sim/rich_text.hpp"
#include "text/windows_1252.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace mkw::sim {

namespace {

// Helvetica's advance widths in thousandths of the font size: the printable ASCII characters from the blank on, then
// the Latin-1 characters from the no-break space on.
constexpr std::array<std::uint16_t, 95> kAsciiWidths{
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};
constexpr std::array<std::uint16_t, 96> kLatin1Widths{
    278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333, 400, 584, 333,  333,
    333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611, 667, 667, 667, 667, 667, 667, 1000, 722,
    667, 667, 667, 667, 278, 278, 278, 278, 722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722,  722,
    722, 667, 667, 611, 556, 556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278,  278,
    556, 556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500};
// Control characters and the codes the encoding leaves unassigned: as wide as the widest glyph, so that a line
// measured with them never prints beyond its width.
constexpr unsigned kOtherWidth = 1015;
// The typographic characters from 0x80 to 0x9F (euro, quotesinglbase, florin, quotedblbase, ellipsis, dagger,
// daggerdbl, circumflex, perthousand, Scaron, guilsinglleft, OE, Zcaron, the quotes, bullet, endash, emdash, tilde,
// trademark, scaron, guilsinglright, oe, zcaron, Ydieresis); 0 for the five codes the encoding leaves unassigned.
constexpr std::array<std::uint16_t, 32> kWinAnsiWidths{556, 0,    222, 556,  333, 1000, 556, 556, 333, 1000, 667,
                                                       333, 1000, 0,   611,  0,   0,    222, 222, 333, 333,  350,
                                                       556, 1000, 333, 1000, 500, 333,  944, 0,   500, 667};

unsigned widthOf(unsigned char c)
{
    if (c >= 0x20 && c < 0x7F) return kAsciiWidths[c - 0x20];
    if (c >= 0x80 && c < 0xA0) return kWinAnsiWidths[c - 0x80] != 0 ? kWinAnsiWidths[c - 0x80] : kOtherWidth;
    if (c >= 0xA0) return kLatin1Widths[c - 0xA0];
    return kOtherWidth;
}

// How many of the line's first characters fit the width, reading no further than the first that does not.
std::size_t fittingCount(std::string_view line, unsigned width)
{
    unsigned used = 0;
    std::size_t count = 0;
    while (count < line.size() && used + widthOf(static_cast<unsigned char>(line[count])) <= width)
        used += widthOf(static_cast<unsigned char>(line[count++]));
    return count;
}

std::string_view withoutBlanks(std::string_view text, bool leading)
{
    while (!text.empty() && (leading ? text.front() : text.back()) == ' ')
        leading ? text.remove_prefix(1) : text.remove_suffix(1);
    return text;
}

} // namespace

std::string winAnsiLine(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t ch = nextCodePoint(utf8, i);
        if (ch == '\t') {
            out += ' ';
            continue;
        }
        // The encoding gives the control codes glyphs of its own (DEL is a bullet) or none at all.
        const bool control = ch < 0x20 || ch == 0x7F;
        const std::optional<unsigned char> byte = control ? std::nullopt : text::toWindows1252(ch);
        out += static_cast<char>(byte.value_or('?'));
    }
    return out;
}

unsigned printedWidth(std::string_view winAnsi)
{
    unsigned width = 0;
    for (const char c : winAnsi)
        width += widthOf(static_cast<unsigned char>(c));
    return width;
}

std::vector<std::string> wrappedLines(const std::vector<std::string>& winAnsiLines, unsigned width)
{
    std::vector<std::string> wrapped;
    for (const std::string& line : winAnsiLines) {
        std::string_view rest = line;
        // Each printed line is measured once, up to the character that no longer fits: never the whole remainder.
        for (std::size_t fitting = fittingCount(rest, width); fitting < rest.size();
             fitting = fittingCount(rest, width)) {
            // One character at least, however wide it is.
            const std::size_t fit = std::max<std::size_t>(fitting, 1);
            // The last blank that lets the line fit, the one just after the fitting characters included.
            const std::size_t blank = rest.substr(0, fit + 1).rfind(' ');
            const std::size_t end = blank != std::string_view::npos && blank > 0 ? blank : fit;
            const std::string_view head = withoutBlanks(rest.substr(0, end), false);
            if (!head.empty()) wrapped.emplace_back(head);
            rest = withoutBlanks(rest.substr(end), true);
        }
        if (!rest.empty() || line.empty()) wrapped.emplace_back(rest);
    }
    return wrapped;
}

} // namespace mkw::sim
