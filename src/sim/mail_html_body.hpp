#pragma once
// The formatted body of a mail as the HTML alternative of its plain text: one paragraph per paragraph of the editor,
// one span per run with the run's font, size, colour and styles. Text and font names are escaped, never markup.

#include "sim/rich_text.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim::mail {

std::string htmlBody(const std::vector<RichParagraph>& paragraphs);
// The fewest bytes htmlBody writes for a body of this plain text, its paragraphs ended by CR LF: every character
// once, and each paragraph's markup.
std::size_t htmlBodyLeastSize(std::string_view body);

} // namespace mkw::sim::mail
