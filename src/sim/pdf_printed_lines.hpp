#pragma once
// The lines of the simulated export as they are printed: in Helvetica, in its standard encoding (WinAnsi, that is
// Windows-1252: Latin-1 and the typographic characters such as dashes, curly quotes and the euro sign; a tab prints
// as a blank, a control character or a character the encoding lacks as "?"), and no wider than the page's text: a
// line too wide is broken as a printout breaks it, after the last blank that lets it fit (the blanks at the break
// are not printed), and a word wider than the whole line is broken inside it. Breaking costs time in proportion to
// the line's length.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim {

// The line's characters in the font's encoding, one byte each.
std::string winAnsiLine(std::string_view utf8);

// The printed width of a line of bytes in the font's encoding, in thousandths of the font size (Helvetica's own
// metrics).
unsigned printedWidth(std::string_view winAnsi);

// The lines (bytes in the font's encoding) broken to at most `width` thousandths of the font size each; an empty line
// stays one.
std::vector<std::string> wrappedLines(const std::vector<std::string>& winAnsiLines, unsigned width);

} // namespace mkw::sim
