#pragma once
// Marking of spreadsheet workbooks: the marking's plain text in the centre header and footer of every worksheet,
// and the marking JSON text in a custom document property of the workbook. New workbooks get the default marking, and
// new sheets the workbook's own (the default when it has none); printing and saving re-apply a stored marking and
// refuse an unmarked workbook when marking is enforced. A stored text that names no classification of the
// configuration (damaged, without a class code, or of a classification since removed) is never put back: the
// workbook counts as unmarked, and the user is told why.

#include "addin/ribbon/ribbon_binding.hpp"
#include "framework/app_events.hpp"
#include "framework/module.hpp"
#include "platform/office/excel.hpp"

#include <cstddef>
#include <memory>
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

// The spreadsheet's marking, a concern of the add-in module.
class ExcelMarking {
public:
    void AddMarker2Excel();
    void VerifyExcelMarker();
    // False when the active workbook has no stored marking that names a classification; otherwise re-applies it.
    bool verifyMarkerInSheet();
    void setExcelDocProperty(const std::string& name, const std::string& value);
    std::string getExcelDocProperty(const std::string& name);
    void adxExcelAppEvents1NewWorkbook(framework::TComponent* Sender,
                                       const std::shared_ptr<platform::excel::Workbook>& Wb);
    void adxExcelAppEvents1WorkbookNewSheet(framework::TComponent* Sender,
                                            const std::shared_ptr<platform::excel::Workbook>& Wb,
                                            const std::shared_ptr<platform::excel::Worksheet>& Sh);
    void adxExcelAppEvents1WorkbookBeforePrint(framework::TComponent* Sender,
                                               const std::shared_ptr<platform::excel::Workbook>& Wb, bool& Cancel);
    void adxExcelAppEvents1WorkbookBeforeSave(framework::TComponent* Sender,
                                              const std::shared_ptr<platform::excel::Workbook>& Wb, bool& SaveAsUI,
                                              bool& Cancel);
    // The hidden Test button: writes the test property and shows what it reads back.
    void rtMarkwardenExcelControls0Controls5Click(framework::TComponent* Sender);

protected:
    // Binds the spreadsheet's events and its Test button to their handlers.
    ExcelMarking(const framework::TadxCOMAddInModule& host, framework::TadxExcelAppEvents& events,
                 RibbonHandlers& ribbon);

private:
    // AddMarker2Excel for this workbook; the active one when null.
    void addMarkerToWorkbook(std::shared_ptr<platform::excel::Workbook> workbook);

    const framework::TadxCOMAddInModule& host_;
};

} // namespace mkw::addin
