#pragma once
// Texts and lists cut to a size, never inside a UTF-8 character: messages that quote outside input (the codes of a
// received mail, the members of a configuration, the names of attachments), so that each event of the log and each
// message stays readable and bounded, whatever the input holds.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace mkw::text {

// The first maxBytes bytes of a UTF-8 text, fewer where a character would be split.
std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes);

// The characters of a UTF-8 text: its bytes that do not continue a sequence.
std::size_t characterCount(std::string_view text);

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
