#pragma once
// Colour texts of the configuration: a colour name such as "clRed", or a number in decimal, or in hexadecimal after
// "$" or "0x". A colour holds red in the low byte, then green, then blue.

#include <cstdint>
#include <optional>
#include <string_view>

namespace mkw::addin {

using Colour = std::uint32_t;

// The colour, or nothing when the text is neither a known name nor a 32-bit number.
std::optional<Colour> parseColourText(std::string_view text);

// True for a colour number that no red, green and blue make: negative, or above 0xFFFFFF. The add-in reads it, and
// draws a colour nobody chose (-5 comes out near white).
bool isColourNumberOutOfRange(std::string_view text);

// True for a colour name that holds no red, green and blue of its own: clNone, clDefault and the colours of the
// screen's scheme (clWindowText, clHighlight, ...), which only a screen resolves. A marking drawn in one gets the
// name's code as a colour (clNone comes out white, clHighlight near black).
bool isColourWithoutItsOwn(std::string_view text);

} // namespace mkw::addin
