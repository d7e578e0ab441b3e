#pragma once
// Where the members of a JSON object sit in the text of a file, so that one value can be changed or one member added
// without touching any other character. The text has been parsed strictly before: the scan trusts its structure.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::tools {

// A member's place, in code units of the text.
struct MemberSpan {
    std::string name;       // decoded; empty for a name that is not plain ASCII text
    std::size_t nameStart;  // the opening quote of the name
    std::size_t nameEnd;    // just after the closing quote
    std::size_t valueStart; // the first unit of the value
    std::size_t valueEnd;   // just after the value
    std::size_t leadStart;  // just after the '{' or ',' before the name: the blanks from here to nameStart lead it
};

// The position of the top-level object's '{', or none when the text holds no object.
template <typename Char> std::optional<std::size_t> topLevelObject(std::basic_string_view<Char> text);

// The members of the object whose '{' is at `open`, in text order, and the position of its '}'.
struct ObjectLayout {
    std::vector<MemberSpan> members;
    std::size_t close = 0;
};
template <typename Char> ObjectLayout objectLayout(std::basic_string_view<Char> text, std::size_t open);

} // namespace mkw::tools
