#pragma once
// Header text that other mail programs write may hold one value as several encoded words (RFC 2047), each complete on
// its own: a base64 word ends in its "=" padding, and the next word goes on. The mail library joins the encoded text
// of adjacent words before it decodes them, so it stops at the first padding and cuts the value short. Joining the
// words' decoded bytes first gives the library one word it reads whole.

#include <string>
#include <string_view>

namespace mkw::sim::mail {

// The text with every run of adjacent encoded words of one charset (only blanks and line breaks between them)
// written as one base64 word of the same bytes; everything else, a single word too, stays as it is.
std::string joinEncodedWords(std::string_view text);

} // namespace mkw::sim::mail
