#pragma once
// Formatted text as the simulated word processor holds it and as the RTF reader gives it: paragraphs with an
// alignment, runs of characters sharing one character format. Text is UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim {

struct CharFormat {
    std::string font = "Times New Roman";
    int halfPoints = 24;     // font size in half points
    std::uint32_t color = 0; // red in the low byte, then green, then blue; 0 also stands for the automatic colour
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const CharFormat&) const = default;
};

struct RichRun {
    std::string text; // never holds a paragraph mark
    CharFormat format;
    bool operator==(const RichRun&) const = default;
};

struct RichParagraph {
    int alignment = 0; // 0 left, 1 centred, 2 right, 3 justified
    std::vector<RichRun> runs;
    bool operator==(const RichParagraph&) const = default;
};

// UTF-8 to code points and back. Bytes that are not valid UTF-8 become U+FFFD, one per byte.
std::u32string decodeUtf8(std::string_view text);
// The code point at pos, as decodeUtf8 gives it; pos moves past it. ASCII, most of most texts, is read inline and
// nextSequence reads the rest.
char32_t nextSequence(std::string_view text, std::size_t& pos);
inline char32_t nextCodePoint(std::string_view text, std::size_t& pos)
{
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80) return nextSequence(text, pos);
    ++pos;
    return byte;
}
void appendUtf8(std::string& out, char32_t cp);

// One readable line per paragraph: "<align>: [font size colour flags]"text" ...", for tests and scenarios.
std::string describeFormat(const CharFormat& format);
const char* alignmentName(int alignment);

} // namespace mkw::sim
