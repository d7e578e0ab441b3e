/*
 * Converts single Windows-1252 bytes to code points and back. Bytes below 0x80 and from 0xA0 up
 * map to the same value, and 0x80 to 0x9F go through the 32-entry kHigh table in both directions.
 */
#include "text/windows_1252.hpp"

#include <array>

namespace mkw::text {

namespace {

constexpr char32_t kUnassigned = 0xFFFD;

// The characters of the bytes 0x80 to 0x9F; 0xFFFD for the unassigned ones.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                            0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

char32_t fromWindows1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

std::optional<unsigned char> toWindows1252(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
    // U+FFFD fills the five unassigned slots of kHigh, so it is refused here instead of matching
    // the first of them.
    if (ch == kUnassigned) return std::nullopt;
    // The index of a match is the byte's offset from 0x80: the code point in kHigh[5] gives 0x85.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

} // namespace mkw::text
