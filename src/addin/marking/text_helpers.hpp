#pragma once
// Text helpers shared by the marking units. Text is UTF-8 inside the program.

#include <cstddef>
#include <string>
#include <string_view>

namespace mkw::addin {

// The piece with every "<BR>", in any letter case, replaced by one carriage return: configured strings write
// their line breaks this way.
std::string replaceLineBreakTags(std::string_view piece);

// Equality ignoring letter case, for the lookups of codes and labels: both texts under ICU's full Unicode case
// folding (its default, not the Turkic one), so "ß" equals "SS" and the dotted capital I equals "i" followed by a
// combining dot above. A byte that starts no well-formed UTF-8 sequence compares as U+FFFD.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// The text under that folding, in UTF-16: two texts are equal ignoring case exactly when their foldings are equal,
// so a folding keys the hash sets and maps that find repeated or unknown codes and labels in one pass. A text of
// 2^31 UTF-16 units or more is given back unfolded.
std::u16string foldCase(std::string_view text);

} // namespace mkw::addin
