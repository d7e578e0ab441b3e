#include "text/line_breaks.hpp"

namespace mkw::text {

std::vector<std::string_view> splitAtLineBreaks(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        pieces.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string withLineEnds(std::string_view text, std::string_view end)
{
    const auto pieces = splitAtLineBreaks(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += end;
        out += pieces[i];
    }
    return out;
}

} // namespace mkw::text
