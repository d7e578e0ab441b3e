#pragma once
// Windows-1252: the code page of the word processor's rich text, and the standard encoding (WinAnsi) of the base
// fonts a PDF page shows text in. Its bytes 0x80 to 0x9F hold typographic characters (the euro sign, dashes,
// curly quotes, ...), five of them unassigned; every other byte stands for the Latin-1 character of its value.

#include <optional>

namespace mkw::text {

// The character a byte stands for; U+FFFD for the five unassigned bytes.
char32_t fromWindows1252(unsigned char byte);

// The byte that stands for a character; none for a character the code page lacks, the control characters from
// U+0080 to U+009F included.
std::optional<unsigned char> toWindows1252(char32_t ch);

} // namespace mkw::text
