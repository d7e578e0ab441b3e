#pragma once
// A text from outside (a file name a mail carries, say) as a message shows it: readable whatever its bytes, and
// bounded whatever its length.

#include <cstddef>
#include <string>
#include <string_view>

namespace mkw::text {

// The text with each byte that is not part of a well-formed UTF-8 character (a stray continuation byte, a sequence
// cut short, an overlong form, a surrogate, a code point above U+10FFFF), and each control character (U+0000 to
// U+001F and U+007F), written as "\x" and two lower-case hexadecimal digits. When that takes more than maxBytes bytes
// (at least 3), its beginning followed by "...", in at most maxBytes bytes, cut between characters and escapes.
std::string readableText(std::string_view text, std::size_t maxBytes);

} // namespace mkw::text
