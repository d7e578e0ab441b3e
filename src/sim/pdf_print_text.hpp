#pragma once
// What a printout of a simulated document shows, line by line: the text a reader of an exported PDF sees, the
// marking in the headers and footers included.

#include "sim/excel_app.hpp"
#include "sim/powerpoint_app.hpp"
#include "sim/word_document.hpp"

#include <string>
#include <vector>

namespace mkw::sim {

// Each section's primary header, the main text after the first section's header, and each section's primary
// footer; one line per paragraph, empty paragraphs left out.
std::vector<std::string> printedLines(word::Document& document);

// For each worksheet and chart sheet, in order: its centre header, its name, and its centre footer, the header and
// footer as Excel prints them (see printedHeaderText).
std::vector<std::string> printedLines(const excel::Workbook& workbook);

// For each slide, the text of its shapes in order, one line per paragraph.
std::vector<std::string> printedLines(const powerpoint::Presentation& presentation);

// An Excel header or footer text as printed: "&&" is an ampersand; "&P" and "&N" are the page and the number of
// pages, "&A" the sheet's and "&F" the workbook's name; fonts ("&\"Arial,Bold\""), sizes ("&12"), colours
// ("&KFF0000"), styles and section codes print nothing, nor do the date, time, path and picture codes.
std::string printedHeaderText(const std::string& codes, int page, int pages, const std::string& sheet,
                              const std::string& workbook);

} // namespace mkw::sim
