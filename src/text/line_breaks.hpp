#pragma once
// Line breaks of text that comes from documents, mails and files written on any system: CR LF, a lone CR and a lone
// LF each break one line.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::text {

// Calls f with each piece between the line breaks, in order: one more than there are breaks, so a text that ends
// with a break ends with an empty piece, and the empty text is one empty piece.
template <class F> void forEachLine(std::string_view text, F&& f)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        f(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    f(text.substr(start));
}

// The pieces of forEachLine.
std::vector<std::string_view> splitAtLineBreaks(std::string_view text);

// The text with every line break written as `end`.
std::string withLineEnds(std::string_view text, std::string_view end);

} // namespace mkw::text
