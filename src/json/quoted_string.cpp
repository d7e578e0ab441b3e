/*
 * Writes text as a JSON string literal: append_quoted escapes it byte by byte into a caller's
 * buffer, and quoted does the same into a new string.
 */
#include "json/quoted_string.hpp"

namespace mkw::json {

void append_quoted(std::string& out, std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        // The byte is read unsigned so that UTF-8 lead and continuation bytes (0x80 and up) reach
        // the default branch and are copied as they are, not taken for controls.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += digits[c >> 4];
                out += digits[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

std::string quoted(std::string_view text)
{
    std::string out;
    // Room for the text and its two quotes; escapes may still make the string grow.
    out.reserve(text.size() + 2);
    append_quoted(out, text);
    return out;
}

} // namespace mkw::json
