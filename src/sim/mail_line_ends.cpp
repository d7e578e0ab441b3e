/*
 * Rewrites every line end as `end`, taking CR LF as one end, so "a\r\nb" with end "\n" gives
 * "a\nb", not "a\n\nb".
 */
#include "sim/mail_line_ends.hpp"

namespace mkw::sim::mail {

std::string withLineEnds(std::string_view text, std::string_view end)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += end;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace mkw::sim::mail
