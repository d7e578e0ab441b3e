#pragma once
// Text inside the program is UTF-8. Documents count characters as UTF-16 code units, and a UTF-16 file may hold a
// surrogate without its partner, so a string may also carry such a lone surrogate in its three-byte form (the
// generalised UTF-8 that keeps every UTF-16 text intact). These helpers move between the two views.
#include <cstdint>
#include <string>
#include <string_view>

namespace mkw::json {

inline constexpr char16_t replacement_character = 0xFFFD;

// Appends one code point (up to U+10FFFF, surrogates included) in UTF-8.
void append_code_point(std::string& out, char32_t code_point);

// Appends one UTF-16 code unit. A low surrogate that follows a lone high surrogate at the end of `out` joins it into
// one four-byte sequence, so appending the units of a UTF-16 text one by one yields its UTF-8 form.
void append_utf16_unit(std::string& out, char16_t unit);

// Decodes the code point that starts at `text[pos]` and advances `pos`. A byte that starts no well-formed sequence
// yields U+FFFD and advances by one byte. Lone surrogates in their three-byte form are decoded as such.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// Calls `visit(char16_t)` for every UTF-16 code unit of `text`, in order.
template <class Visit> void for_each_utf16_unit(std::string_view text, Visit&& visit)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = next_code_point(text, pos);
        if (cp >= 0x10000) {
            visit(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            visit(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            visit(static_cast<char16_t>(cp));
        }
    }
}

// The length in UTF-16 code units, as the office hosts and the registry count characters.
std::size_t utf16_length(std::string_view text);

// Orders two texts by their UTF-16 code units (not by UTF-8 bytes, which sort characters above U+FFFF differently).
int compare_utf16(std::string_view a, std::string_view b);

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

} // namespace mkw::json
