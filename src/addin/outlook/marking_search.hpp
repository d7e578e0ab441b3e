#pragma once
// Finding a composed marking near the top of a mail body, in the body's word processor editor.

#include "platform/office/word.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace mkw::addin {

// How often ch occurs in text.
std::size_t countChar(std::string_view text, char ch);

// The search pattern of a marking text: without line feeds, and every character the host reads as a wildcard
// operator escaped with a backslash, so that each character of the marking matches only itself. A pattern longer
// than 250 UTF-16 units becomes the characters of its first 125 units, "*" and the characters of its last 126, to
// stay within the host's pattern length; a character is never split.
std::string markingSearchPattern(std::string_view text);

// Searches the selection for the marking text (forward, stopping at the selection's end). With doReplace the first
// occurrence inside the selection is replaced by replaceWith. True when the text was found.
bool findInSelection(platform::word::Selection& selection, std::string_view text, const std::string& replaceWith,
                     bool doReplace);

} // namespace mkw::addin
