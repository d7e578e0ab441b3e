/*
 * Walks the text code point by code point. Each surrogate becomes U+FFFD and every other code
 * point XML forbids is dropped. Markup characters, both quotes and tab, LF and CR are written as
 * references, so one result fits as character data or as a value in either quote.
 */
#include "sim/xml_text.hpp"

#include "json/unicode.hpp"

namespace mkw::sim {

namespace {

// XML 1.0's Char set: tab, LF, CR, and the ranges that skip the surrogates, U+FFFE and U+FFFF.
bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

std::string xmlText(std::string_view text)
{
    std::string xml;
    std::size_t position = 0;
    while (position < text.size()) {
        char32_t c = json::next_code_point(text, position);
        // Turning surrogates into U+FFFD before the check keeps them as a visible replacement;
        // U+0000 or U+FFFE is left out instead.
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD; // a lone surrogate
        if (!allowedInXml(c)) continue;
        switch (c) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        case '"':
            xml += "&quot;";
            break;
        case '\'':
            xml += "&#39;"; // HTML knows no &apos;
            break;
        case '\t':
        case '\n':
        case '\r':
            // References survive the line-end and attribute normalisation of a reader.
            xml += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
            break;
        default:
            json::append_code_point(xml, c);
        }
    }
    return xml;
}

} // namespace mkw::sim
