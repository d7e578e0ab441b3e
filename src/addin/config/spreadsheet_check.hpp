#pragma once
// The spreadsheet check. A spreadsheet's headers and footers take "&" for the start of a code ("&D" prints the date,
// "&P" the page number), and the add-in writes its marking into them as composed. While excel_control writes the
// marking into headers or footers, every text of the configuration that takes part in that marking and holds "&" is
// a warning: the sheets would show another marking than the mails and the documents.

#include "addin/config/problems.hpp"

#include "json/value.hpp"

namespace mkw::addin {

void checkSpreadsheetMarking(const json::Value& document, ConfigProblems& problems);

} // namespace mkw::addin
