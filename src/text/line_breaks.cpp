#include "text/line_breaks.hpp"

#include <algorithm>

namespace mkw::text {

namespace {

// Calls f with each piece of splitAtLineBreaks, in order.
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

} // namespace

std::vector<std::string_view> splitAtLineBreaks(std::string_view text)
{
    std::vector<std::string_view> pieces;
    forEachLine(text, [&](std::string_view piece) { pieces.push_back(piece); });
    return pieces;
}

std::string withLineEnds(std::string_view text, std::string_view end)
{
    // Measured first, so that a long text of many short lines is written into one allocation.
    std::size_t size = 0;
    forEachLine(text, [&](std::string_view piece) { size += end.size() + piece.size(); });
    std::string out;
    out.reserve(size - end.size());
    bool first = true;
    forEachLine(text, [&](std::string_view piece) {
        if (!first) out += end;
        first = false;
        out += piece;
    });
    return out;
}

} // namespace mkw::text
