/*
 * Converts between UTF-8 and code points or UTF-16 units. decode_sequence checks and decodes one
 * sequence and is used by both next_code_point and is_valid_utf8. append_code_point encodes, and
 * append_utf16_unit builds on it by pairing a surrogate already written. utf16_length and
 * compare_utf16 count and order text by its UTF-16 units through for_each_utf16_unit.
 */
#include "json/unicode.hpp"

namespace mkw::json {

namespace {

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes one sequence at `pos`; `allow_surrogates` accepts the three-byte form of U+D800..U+DFFF.
// Returns false (leaving `pos`) when the bytes there form no well-formed sequence.
bool decode_sequence(std::string_view text, std::size_t& pos, char32_t& out, bool allow_surrogates)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // Leads C0 and C1 could only start overlong two-byte forms, and F5 and up only values past
    // U+10FFFF, so they are refused together with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // Fewer bytes remain than the lead calls for: the sequence is cut short.
    if (text.size() - pos < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!is_continuation(byte)) return false;
        cp = (cp << 6) | (byte & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (cp < minimum || cp > 0x10FFFF) return false;
    // next_code_point passes true, so a lone surrogate written by append_utf16_unit reads back;
    // is_valid_utf8 passes false and refuses it.
    if (!allow_surrogates && cp >= 0xD800 && cp <= 0xDFFF) return false;
    out = cp;
    pos += length;
    return true;
}

} // namespace

void append_code_point(std::string& out, char32_t cp)
{
    // The range is not checked: a surrogate value gets its three-byte form, so 0xD800 becomes ED
    // A0 80.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void append_utf16_unit(std::string& out, char16_t unit)
{
    if (unit >= 0xDC00 && unit <= 0xDFFF && out.size() >= 3) {
        // A high surrogate D800..DBFF is written ED A0..AF xx.
        const auto b0 = static_cast<unsigned char>(out[out.size() - 3]);
        const auto b1 = static_cast<unsigned char>(out[out.size() - 2]);
        if (b0 == 0xED && b1 >= 0xA0 && b1 <= 0xAF) {
            const auto b2 = static_cast<unsigned char>(out[out.size() - 1]);
            // Rebuilds the high unit from its bytes: ED A0 80 gives 0xD000 | (0x20 << 6) | 0 =
            // 0xD800.
            const char32_t high = 0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
            out.resize(out.size() - 3);
            // Example: 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and its
            // four bytes replace the three of the high unit.
            append_code_point(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
    }
    append_code_point(out, unit);
}

char32_t next_code_point(std::string_view text, std::size_t& pos)
{
    char32_t cp = 0;
    if (decode_sequence(text, pos, cp, true)) return cp;
    // A byte that starts no valid sequence is skipped on its own and yields U+FFFD, so the caller
    // always moves forward.
    ++pos;
    return replacement_character;
}

std::size_t utf16_length(std::string_view text)
{
    std::size_t units = 0;
    for_each_utf16_unit(text, [&](char16_t) { ++units; });
    return units;
}

int compare_utf16(std::string_view a, std::string_view b)
{
    std::u16string ua;
    std::u16string ub;
    for_each_utf16_unit(a, [&](char16_t u) { ua += u; });
    for_each_utf16_unit(b, [&](char16_t u) { ub += u; });
    // The order is that of UTF-16 units, not code points: characters above U+FFFF, stored as
    // surrogates from D800, sort before U+E000..U+FFFF.
    return ua.compare(ub);
}

bool is_valid_utf8(std::string_view bytes)
{
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < bytes.size()) {
        if (!decode_sequence(bytes, pos, cp, false)) return false;
    }
    return true;
}

} // namespace mkw::json
