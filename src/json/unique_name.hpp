#pragma once
// The unique part of the names the program makes for what it keeps only for a while (a file before it takes its
// place, a working folder, a temporary profile): twelve random lower-case letters and digits, then four more that
// check them. A sweep takes a name for one of the program's own only when its unique part checks whole, so a name a
// user would choose (".outbox-backup", "MarkwardenTmp.notes1") is never taken for one.

#include <cstddef>
#include <string>
#include <string_view>

namespace mkw::json {

inline constexpr std::size_t unique_part_length = 16;

// A new unique part, drawn at random.
std::string unique_part();

// Whether the text is a whole unique part: its length, its characters and its check.
bool is_unique_part(std::string_view text);

// The unique part earlier versions made: six letters or digits, unchecked. A user may well choose such a name, so
// the names of that form are swept only where those versions wrote them.
bool is_earlier_unique_part(std::string_view text);

} // namespace mkw::json
