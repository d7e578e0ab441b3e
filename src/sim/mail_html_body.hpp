#pragma once
// The formatted body of a mail as the HTML alternative of its plain text, in a small multiple of the text's size: the
// font that holds most of the text is the body element's, and its text goes bare; every other run is a span with its
// font, size, colour and styles. A left-aligned paragraph is its text and a line break (an empty one a line break
// alone), any other a block with its alignment. Text and font names are escaped, never markup.

#include "sim/rich_text.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim::mail {

std::string htmlBody(const std::vector<RichParagraph>& paragraphs);
// The fewest bytes htmlBody writes for a body of this plain text, its paragraphs ended by CR LF: every character
// once, and each paragraph's least markup.
std::size_t htmlBodyLeastSize(std::string_view body);

} // namespace mkw::sim::mail
