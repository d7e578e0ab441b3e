#pragma once
// Text whose bytes may be written as a marker and two hexadecimal digits, as a URI writes "%20" and a PDF name "#20",
// read back.

#include <string>
#include <string_view>

namespace mkw::text {

// The value of a hexadecimal digit (either case), or -1 for any other character.
int hexDigitValue(char c);

// The text with every marker followed by two hexadecimal digits (either case) replaced by the byte they give; a
// marker not followed by two digits stays as it is.
std::string decodeHexEscapes(std::string_view text, char marker);

} // namespace mkw::text
