#pragma once
// The word processor's text search: literal text (with or without letter case, optionally whole words) or a wildcard
// pattern.

#include "platform/office/word.hpp"

#include <optional>
#include <string_view>
#include <utility>

namespace mkw::sim::word {

class Story;

// The first (or, searching backwards, the last) match lying wholly inside text[from, to), as [start, end), in a text
// or in a story's characters read in place. Raises ComError for a wildcard pattern that is not valid.
std::optional<std::pair<int, int>> findText(std::u32string_view text, int from, int to,
                                            const platform::word::FindExecuteArgs& args);
std::optional<std::pair<int, int>> findText(const Story& story, int from, int to,
                                            const platform::word::FindExecuteArgs& args);

} // namespace mkw::sim::word
