#pragma once
// Marking of spreadsheet workbooks: the marking's plain text in the centre header and footer of every worksheet,
// and the marking JSON text in a custom document property of the workbook. The module's operations and event
// handlers (TAddInModule) use these steps.

#include "platform/office/excel.hpp"

#include <cstddef>
#include <string>

namespace mkw::addin {

// The longest marking text, in UTF-16 code units, that a new marking may put into the sheets. The text goes in as it
// is: ampersands in it are Excel's header codes, which a configured host text may use on purpose.
inline constexpr std::size_t kExcelMarkingMaxLength = 253;
// The name of the custom property that the hidden Test button writes and reads back, and what it writes.
inline constexpr const char* kExcelTestPropertyName = "mwt";
inline constexpr const char* kExcelTestPropertyValue = "abcdefgh";

// Writes the text into the centre header (when `header`) and then the centre footer (when `footer`) of each
// worksheet of the workbook in turn; chart sheets and the left and right sections are left alone. A refused call
// raises, and the sheets written before it keep the new text.
void writeWorksheetMarking(platform::excel::Workbook& workbook, const std::string& text, bool header, bool footer);

// Sets a custom text property of the workbook, creating it (not linked to content) when it is missing. Raises when
// the workbook refuses.
void setWorkbookProperty(platform::excel::Workbook& workbook, const std::string& name, const std::string& value);
// The value of a custom property of the workbook as text; empty when there is no workbook, no such property, or it
// cannot be read.
std::string getWorkbookProperty(platform::excel::Workbook* workbook, const std::string& name) noexcept;

} // namespace mkw::addin
