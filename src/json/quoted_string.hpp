#pragma once

#include <string>
#include <string_view>

namespace mkw::json {

// A JSON string literal with its quotes, for texts written by hand rather than through a document: '"' and '\' with a
// backslash, backspace, tab, line feed, form feed and carriage return as \b \t \n \f \r, other characters below 32
// as \u00XX; UTF-8 passes unchanged.
void append_quoted(std::string& out, std::string_view text);
std::string quoted(std::string_view text);

} // namespace mkw::json
