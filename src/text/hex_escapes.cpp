/*
 * Decodes escapes in one left-to-right pass, and a decoded byte is never read again, so "%2541"
 * gives "%41", not "A".
 */
#include "text/hex_escapes.hpp"

namespace mkw::text {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decodeHexEscapes(std::string_view text, char marker)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // i + 2 < size guarantees both digits exist, so a marker in the last two positions is
        // copied unchanged.
        if (text[i] == marker && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

} // namespace mkw::text
