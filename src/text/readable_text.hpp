#pragma once
// A text from outside (a file name a mail carries, a member of a configuration) as a message, a log line or a
// terminal shows it: readable whatever its bytes, on one line, with nothing a terminal would take for an escape
// sequence, and bounded whatever its length.

#include <cstddef>
#include <string>
#include <string_view>

namespace mkw::text {

// The text with each byte that is not part of a well-formed UTF-8 character (a stray continuation byte, a sequence
// cut short, an overlong form, a surrogate, a code point above U+10FFFF), and each byte of a control character
// (U+0000 to U+001F, U+007F to U+009F), written as "\x" and two lower-case hexadecimal digits. When that takes more
// than maxBytes bytes (at least 3), its beginning followed by "...", in at most maxBytes bytes, cut between characters
// and escapes.
std::string readableText(std::string_view text, std::size_t maxBytes);

// The same, however long.
std::string readableText(std::string_view text);

} // namespace mkw::text
