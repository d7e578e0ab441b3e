#include "text/line_breaks.hpp"

namespace mkw::text {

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
