#pragma once
// The two text forms of a document. Both write no whitespace and put object members in hash order; they differ in
// escaping. The compact text is what the configuration signature hashes, so every byte of it is fixed.
#include "json/value.hpp"
#include <string>
#include <string_view>

namespace mkw::json {

// Compact text: only '"', '\', '/' and U+0000 are escaped; every other character, control characters and
// non-ASCII included, is written as it is.
std::string compact_text(const Value& value);

// Saved text: pure ASCII. Backspace, tab, line feed, form feed and carriage return as \b \t \n \f \r; '"', '\' and
// '/' with a backslash; every other code unit below 32 or above 127 as \u and four lower-case hex digits.
std::string saved_text(const Value& value);

// Number forms shared by both texts.
std::string format_fixed(Fixed value);   // "2.", "2.5", "-0.5", "0"
std::string format_double(double value); // as the C run-time's _gcvt with 15 significant digits: "1000.", "1.e+015"

// The bytes the configuration digest is computed over: each UTF-16 code unit of `text` below 128 as that byte,
// every other one as '?'.
std::string digest_bytes(std::string_view text);

} // namespace mkw::json
