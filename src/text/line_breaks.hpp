#pragma once
// Line breaks of text that comes from documents, mails and files written on any system: CR LF, a lone CR and a lone
// LF each break one line.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::text {

// The pieces between the line breaks: one more than there are breaks, so a text that ends with a break ends with an
// empty piece, and the empty text is one empty piece.
std::vector<std::string_view> splitAtLineBreaks(std::string_view text);

// The text with every line break written as `end`.
std::string withLineEnds(std::string_view text, std::string_view end);

} // namespace mkw::text
