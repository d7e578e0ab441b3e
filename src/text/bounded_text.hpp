#pragma once
// Texts and lists cut to a size a reader can take in, for messages that quote outside input (the codes of a received
// mail, the members of a configuration): each event of the log stays readable and bounded, whatever the input holds.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace mkw::text {

// The text itself when it has at most maxBytes bytes (maxBytes at least 3); otherwise its beginning, cut before a
// UTF-8 sequence so no character is split, followed by "...", in at most maxBytes bytes.
std::string shortened(std::string_view text, std::size_t maxBytes);

struct ListLimits {
    std::size_t entries;    // entries written; the rest are counted
    std::size_t entryBytes; // each entry is shortened to this
};

// The first entries joined by separator, each shortened; when there are more, " and N more" after them.
std::string joinedFirst(std::span<const std::string> entries, std::string_view separator, ListLimits limits);

} // namespace mkw::text
