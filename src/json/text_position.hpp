#pragma once
// Where an offset of program text lies, as an editor shows it.
#include <cstddef>
#include <string_view>

namespace mkw::json {

struct TextPosition {
    std::size_t line = 1;   // from 1; each line feed starts a new line
    std::size_t column = 1; // from 1, in characters (code points), not bytes
};

// The position of `offset` in UTF-8 text; an offset past the end is taken as the end.
TextPosition text_position(std::string_view text, std::size_t offset);

} // namespace mkw::json
