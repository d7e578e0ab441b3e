#pragma once
// Encoded words (RFC 2047) of header text. Other mail programs may write one value as several encoded words, each
// complete on its own: a base64 word ends in its "=" padding, and the next word goes on. The mail library joins the
// encoded text of adjacent words before it decodes them, so it stops at the first padding and cuts the value short.
// Joining the words' decoded bytes first gives the library one word it reads whole.

#include <string>
#include <string_view>

namespace mkw::sim::mail {

// One encoded word "=?CHARSET?B?...?=" holding the bytes in base64, however many.
std::string base64Word(std::string_view charset, std::string_view bytes);

// The text with every run of adjacent encoded words of one charset (only blanks and line breaks between them)
// written as one base64 word of the same bytes; everything else, a single word too, stays as it is.
std::string joinEncodedWords(std::string_view text);

} // namespace mkw::sim::mail
