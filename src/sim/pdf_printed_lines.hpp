#pragma once
// The lines of the simulated export as they are printed: in Helvetica, whose Latin-1 range the export's font
// encoding shows (any other character prints as "?"), and no wider than the page's text: a line too wide is broken
// as a printout breaks it, after the last blank that lets it fit (the blanks at the break are not printed), and a
// word wider than the whole line is broken inside it.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim {

// The line's characters in the font's Latin-1 range, one byte each.
std::string latin1Line(std::string_view utf8);

// The printed width of a line of Latin-1 bytes, in thousandths of the font size (Helvetica's own metrics).
unsigned printedWidth(std::string_view latin1);

// The lines (Latin-1 bytes) broken to at most `width` thousandths of the font size each; an empty line stays one.
std::vector<std::string> wrappedLines(const std::vector<std::string>& latin1Lines, unsigned width);

} // namespace mkw::sim
