#pragma once
// The names the simulated spreadsheet gives its sheets, judged as Excel judges them, so that every workbook it saves
// names its sheets as another spreadsheet program reads them back, none dropped or renamed.

#include <string>

namespace mkw::sim::excel {

// What Excel says of a name it refuses.
inline constexpr const char* kSheetNameInvalidMessage =
    "You typed an invalid name for a sheet or chart. Make sure that the name has at most 31 characters, does not "
    "contain any of the characters : \\ / ? * [ or ], does not begin or end with an apostrophe, and is not blank.";
// What Excel says when a new sheet would take the name of another sheet of its workbook.
inline constexpr const char* kSheetNameTakenMessage = "That name is already taken. Try a different one.";

// Whether Excel takes the name for a sheet: 1 to 31 characters (UTF-16 code units) of valid UTF-8, none of them
// : \ / ? * [ ] or a control character, the first and the last no apostrophe.
bool validSheetName(const std::string& name);

// Whether two sheet names are one name to the spreadsheet: equal ignoring letter case, in every script ("Äpfel" and
// "äpfel", "ΣΟΦΙΑ" and "σοφια").
bool sameSheetName(const std::string& a, const std::string& b);

} // namespace mkw::sim::excel
