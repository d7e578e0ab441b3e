#include "sim/pdf_printed_lines.hpp"

#include <array>
#include <cstdint>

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
// Control characters and the code points the encoding gives other glyphs: as wide as the widest glyph, so that a
// line measured with them never prints beyond its width.
constexpr unsigned kOtherWidth = 1015;

unsigned widthOf(unsigned char c)
{
    if (c >= 0x20 && c < 0x7F) return kAsciiWidths[c - 0x20];
    if (c >= 0xA0) return kLatin1Widths[c - 0xA0];
    return kOtherWidth;
}

// How many of the line's first characters fit the width; one at least, however wide it is.
std::size_t fittingCount(std::string_view line, unsigned width)
{
    unsigned used = 0;
    std::size_t count = 0;
    while (count < line.size() && used + widthOf(static_cast<unsigned char>(line[count])) <= width)
        used += widthOf(static_cast<unsigned char>(line[count++]));
    return count == 0 && !line.empty() ? 1 : count;
}

std::string_view withoutBlanks(std::string_view text, bool leading)
{
    while (!text.empty() && (leading ? text.front() : text.back()) == ' ')
        leading ? text.remove_prefix(1) : text.remove_suffix(1);
    return text;
}

} // namespace

std::string latin1Line(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            out += static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            i += 2;
        } else {
            out += '?';
            ++i;
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

unsigned printedWidth(std::string_view latin1)
{
    unsigned width = 0;
    for (const char c : latin1)
        width += widthOf(static_cast<unsigned char>(c));
    return width;
}

std::vector<std::string> wrappedLines(const std::vector<std::string>& latin1Lines, unsigned width)
{
    std::vector<std::string> wrapped;
    for (const std::string& line : latin1Lines) {
        std::string_view rest = line;
        while (printedWidth(rest) > width) {
            const std::size_t fit = fittingCount(rest, width);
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
