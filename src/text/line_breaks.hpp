#pragma once
// Line breaks of text that comes from documents, mails and files written on any system: CR LF, a lone CR and a lone
// LF each break one line.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::text {

// Calls f with each piece between the line breaks, in order: one more than there are breaks, so a text that ends
// with a break ends with an empty piece, and the empty text is one empty piece.
template <class F> void forEachLine(std::string_view text, F&& f)
{
    // The next CR and the next LF are each found by a fast search, not character by character.
    std::size_t start = 0;
    std::size_t cr = text.find('\r');
    std::size_t lf = text.find('\n');
    for (std::size_t at = std::min(cr, lf); at != std::string_view::npos; at = std::min(cr, lf)) {
        f(text.substr(start, at - start));
        start = at + (text.substr(at, 2) == "\r\n" ? 2 : 1);
        if (cr < start) cr = text.find('\r', start);
        if (lf < start) lf = text.find('\n', start);
    }
    f(text.substr(start));
}

// The pieces of forEachLine.
std::vector<std::string_view> splitAtLineBreaks(std::string_view text);

// The text with every line break written as `end`.
std::string withLineEnds(std::string_view text, std::string_view end);

} // namespace mkw::text
