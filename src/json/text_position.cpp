/*
 * Counts lines and code-point columns up to a byte offset in UTF-8 text.
 */
#include "json/text_position.hpp"

namespace mkw::json {

namespace {

bool is_continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

TextPosition text_position(std::string_view text, std::size_t offset)
{
    TextPosition position;
    const std::string_view before = text.substr(0, offset);
    for (const char c : before) {
        if (c == '\n') {
            ++position.line;
            position.column = 1;
        } else if (!is_continuation_byte(c)) {
            ++position.column;
        }
    }
    return position;
}

} // namespace mkw::json
