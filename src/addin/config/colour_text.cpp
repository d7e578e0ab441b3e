/*
 * Turns colour texts into colours. The name table is searched first, ignoring ASCII case, and only
 * then is the text read as a number. The two range checks reuse these same lookups, so they judge
 * a text exactly as parseColourText reads it. Every scheme name, as well as clNone and clDefault,
 * holds a code above 0xFFFFFF, which is what separates those names from real colours.
 */
#include "addin/config/colour_text.hpp"

#include "text/ascii_case.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace mkw::addin {

namespace {

// The top byte set on every colour of the screen's scheme; the low bits hold the index of the
// scheme entry.
constexpr Colour kSystemColour = 0xFF000000u;

// Names are compared ignoring ASCII case. clSilver and clLtGray share a value, as do clGray and
// clDkGray, so a value does not lead back to one single name.
constexpr std::array<std::pair<std::string_view, Colour>, 54> kNamedColours{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", kSystemColour | 0},
    {"clBackground", kSystemColour | 1},
    {"clActiveCaption", kSystemColour | 2},
    {"clInactiveCaption", kSystemColour | 3},
    {"clMenu", kSystemColour | 4},
    {"clWindow", kSystemColour | 5},
    {"clWindowFrame", kSystemColour | 6},
    {"clMenuText", kSystemColour | 7},
    {"clWindowText", kSystemColour | 8},
    {"clCaptionText", kSystemColour | 9},
    {"clActiveBorder", kSystemColour | 10},
    {"clInactiveBorder", kSystemColour | 11},
    {"clAppWorkSpace", kSystemColour | 12},
    {"clHighlight", kSystemColour | 13},
    {"clHighlightText", kSystemColour | 14},
    {"clBtnFace", kSystemColour | 15},
    {"clBtnShadow", kSystemColour | 16},
    {"clGrayText", kSystemColour | 17},
    {"clBtnText", kSystemColour | 18},
    {"clInactiveCaptionText", kSystemColour | 19},
    {"clBtnHighlight", kSystemColour | 20},
    {"cl3DDkShadow", kSystemColour | 21},
    {"cl3DLight", kSystemColour | 22},
    {"clInfoText", kSystemColour | 23},
    {"clInfoBk", kSystemColour | 24},
    {"clHotLight", kSystemColour | 26},
    {"clGradientActiveCaption", kSystemColour | 27},
    {"clGradientInactiveCaption", kSystemColour | 28},
    {"clMenuHighlight", kSystemColour | 29},
    {"clMenuBar", kSystemColour | 30},
}};

// A sign may come before the "$" or "0x" prefix but not after it: "-$10" is read, while "$-10"
// fails, because from_chars accepts no sign for an unsigned type.
std::optional<Colour> parseNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // The empty text, or a sign or prefix with no digits after it, is no number.
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The digits must fill the rest of the text, and a value too large for 64 bits comes back from
    // from_chars as an error.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Decimal numbers are signed 32-bit values; hexadecimal ones may use all 32 bits.
    if (base == 10 ? value > (negative ? 0x80000000u : 0x7FFFFFFFu) : value > 0xFFFFFFFFu) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(value);
    // Negation wraps modulo 2^32: "-1" gives 0xFFFFFFFF. A signed hexadecimal number wraps too,
    // because only its magnitude is bounded, so "-$1" also gives 0xFFFFFFFF.
    return negative ? static_cast<Colour>(0u - bits) : bits;
}

// A linear search, so "CLRED" and "clred" both give the value of clRed.
std::optional<Colour> namedColour(std::string_view text)
{
    for (const auto& [name, colour] : kNamedColours)
        if (text::equalsIgnoringAsciiCase(name, text)) return colour;
    return std::nullopt;
}

} // namespace

std::optional<Colour> parseColourText(std::string_view text)
{
    if (const auto named = namedColour(text)) return named;
    return parseNumber(text);
}

// Only names are judged here; a number above 0xFFFFFF is left to isColourNumberOutOfRange.
bool isColourWithoutItsOwn(std::string_view text)
{
    const auto named = namedColour(text);
    return named && *named > 0xFFFFFFu;
}

// A name is never out of range. A number is out of range when it is written with a leading minus,
// even "-0" (which reads as 0), or when it exceeds 0xFFFFFF: "$FFFFFF" and "+5" pass, "16777216"
// does not. Text that cannot be read gives false.
bool isColourNumberOutOfRange(std::string_view text)
{
    if (namedColour(text)) return false;
    const auto number = parseNumber(text);
    return number && (text.starts_with('-') || *number > 0xFFFFFFu);
}

} // namespace mkw::addin
