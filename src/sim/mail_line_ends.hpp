#pragma once
// Line ends of text that passes between an item and a message. CR LF, a lone CR and a lone LF each end one line.

#include <string>
#include <string_view>

namespace mkw::sim::mail {

// The text with every line end written as `end`.
std::string withLineEnds(std::string_view text, std::string_view end);

} // namespace mkw::sim::mail
