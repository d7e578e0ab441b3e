#include "addin/excel/excel_marking.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/add_in_module.hpp"
#include "addin/core/balloon.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"
#include "platform/com.hpp"
#include "platform/system.hpp"

#include <stdexcept>

namespace mkw::addin {

using platform::excel::Workbook;

void writeWorksheetMarking(Workbook& workbook, const std::string& text, bool header, bool footer)
{
    auto worksheets = workbook.Worksheets();
    const int count = worksheets->Count();
    for (int i = 1; i <= count; ++i) {
        auto sheet = worksheets->Item(i);
        if (header) sheet->PageSetup()->setCenterHeader(text);
        if (footer) sheet->PageSetup()->setCenterFooter(text);
    }
}

void setWorkbookProperty(Workbook& workbook, const std::string& name, const std::string& value)
{
    auto properties = workbook.CustomDocumentProperties();
    std::shared_ptr<platform::DocumentProperty> property;
    try {
        property = properties->Item(name);
    } catch (const platform::ComError&) {
        property = properties->Add(name, false, platform::msoPropertyTypeString, "");
    }
    property->SetValue(value);
}

std::string getWorkbookProperty(Workbook* workbook, const std::string& name) noexcept
{
    try {
        if (!workbook) return {};
        return workbook->CustomDocumentProperties()->Item(name)->Value();
    } catch (...) {
        return {};
    }
}

namespace {

constexpr const char* kBoxCaption = "Markwarden";

TRelForm& relForm()
{
    AddInGlobals& g = globals();
    if (!g.RelForm) throw std::logic_error("the add-in is not initialised");
    return *g.RelForm;
}

platform::excel::Application& excelApplication(const TAddInModule& module)
{
    if (!module.FExcel) throw std::logic_error("the add-in is not running in Excel");
    return *module.FExcel;
}

std::shared_ptr<Workbook> activeWorkbook(const TAddInModule& module)
{
    auto workbook = excelApplication(module).ActiveWorkbook();
    if (!workbook) throw platform::ComError(platform::E_FAIL, "Excel has no active workbook.");
    return workbook;
}

void errorBox(const std::string& text, platform::DialogButton button)
{
    platform::system().ui().messageBox({kBoxCaption, text, platform::MessageIcon::Error, {button}});
}

// Composes the workbook's stored marking and writes it into every worksheet; the property is left as it is.
void reapplyStoredMarking(Workbook& workbook)
{
    AddInGlobals& g = globals();
    const std::string stored = getWorkbookProperty(&workbook, g.xMarkingName);
    buildMarkingFromXJSON(relForm(), stored, g.currentMarkingText, g.currentMarkingXJSON);
    writeWorksheetMarking(workbook, g.currentMarkingText, g.config.excelAddToHeader, g.config.excelAddToFooter);
}

// Before a workbook is printed or saved: a workbook with a stored marking gets it back on every worksheet and goes
// ahead; one without is refused when marking is enforced. The check concerns the workbook the host names.
void checkBeforePrintOrSave(const TAddInModule& module, const std::shared_ptr<Workbook>& named, bool& Cancel,
                            const char* action)
{
    AddInGlobals& g = globals();
    const std::shared_ptr<Workbook> workbook = named ? named : excelApplication(module).ActiveWorkbook();
    const std::string stored = getWorkbookProperty(workbook.get(), g.xMarkingName);
    if (!stored.empty() || !g.config.excelEnforceMarking) {
        Cancel = false;
        if (!stored.empty()) reapplyStoredMarking(*workbook);
        return;
    }
    errorBox(std::string("ERROR: Document has not been classified.\r(classify the document and ") + action +
                 " afterwards)",
             platform::DialogButton::Abort);
    Cancel = true;
}

} // namespace

void TAddInModule::AddMarker2Excel()
{
    AddInGlobals& g = globals();
    const std::string text = g.currentMarkingText;
    if (utf16Length(text) > kExcelMarkingMaxLength) {
        errorBox("ERROR: The Excel classification cannot exceed 250 characters.\r(change the classification)",
                 platform::DialogButton::Ok);
        return;
    }
    try {
        writeWorksheetMarking(*activeWorkbook(*this), text, g.config.excelAddToHeader, g.config.excelAddToFooter);
    } catch (const std::exception&) {
        if (g.Balloon)
            g.Balloon->showTip("Markwarden", "Finalise editing cell (press return) - then add classification");
        return;
    }
    setExcelDocProperty(g.xMarkingName, g.currentMarkingXJSON);
}

void TAddInModule::VerifyExcelMarker()
{
    reapplyStoredMarking(*activeWorkbook(*this));
}

bool TAddInModule::verifyMarkerInSheet()
{
    if (getExcelDocProperty(globals().xMarkingName).empty()) return false;
    VerifyExcelMarker();
    return true;
}

void TAddInModule::setExcelDocProperty(const std::string& name, const std::string& value)
{
    setWorkbookProperty(*activeWorkbook(*this), name, value);
}

std::string TAddInModule::getExcelDocProperty(const std::string& name)
{
    std::shared_ptr<Workbook> workbook;
    try {
        if (FExcel) workbook = FExcel->ActiveWorkbook();
    } catch (const std::exception&) {
        // Unreadable counts as empty.
    }
    return getWorkbookProperty(workbook.get(), name);
}

void TAddInModule::adxExcelAppEvents1NewWorkbook(framework::TComponent*, const std::shared_ptr<Workbook>&)
{
    AddInGlobals& g = globals();
    TRelForm& form = relForm();
    selectMarkingFromXJSON(form, g.defaultMarkingXJSON);
    g.classificationFormat.app = "Excel";
    g.currentMarkingText = form.buildMarking();
    g.currentMarkingXJSON = form.xMarkingStr;
    AddMarker2Excel();
}

void TAddInModule::adxExcelAppEvents1WorkbookNewSheet(framework::TComponent* Sender,
                                                      const std::shared_ptr<Workbook>& Wb,
                                                      const std::shared_ptr<platform::excel::Worksheet>&)
{
    adxExcelAppEvents1NewWorkbook(Sender, Wb);
}

void TAddInModule::adxExcelAppEvents1WorkbookBeforePrint(framework::TComponent*, const std::shared_ptr<Workbook>& Wb,
                                                         bool& Cancel)
{
    checkBeforePrintOrSave(*this, Wb, Cancel, "print");
}

void TAddInModule::adxExcelAppEvents1WorkbookBeforeSave(framework::TComponent*, const std::shared_ptr<Workbook>& Wb,
                                                        bool&, bool& Cancel)
{
    checkBeforePrintOrSave(*this, Wb, Cancel, "save");
}

void TAddInModule::rtMarkwardenExcelControls0Controls5Click(framework::TComponent*)
{
    setExcelDocProperty(kExcelTestPropertyName, kExcelTestPropertyValue);
    platform::system().ui().messageBox({kBoxCaption, getExcelDocProperty(kExcelTestPropertyName)});
}

void TAddInModule::bindExcelMarking()
{
    adxExcelAppEvents1.OnNewWorkbook = [this](framework::TComponent* Sender, const std::shared_ptr<Workbook>& Wb) {
        adxExcelAppEvents1NewWorkbook(Sender, Wb);
    };
    adxExcelAppEvents1.OnWorkbookNewSheet = [this](framework::TComponent* Sender, const std::shared_ptr<Workbook>& Wb,
                                                   const std::shared_ptr<platform::excel::Worksheet>& Sh) {
        adxExcelAppEvents1WorkbookNewSheet(Sender, Wb, Sh);
    };
    adxExcelAppEvents1.OnWorkbookBeforePrint = [this](framework::TComponent* Sender,
                                                      const std::shared_ptr<Workbook>& Wb, bool& Cancel) {
        adxExcelAppEvents1WorkbookBeforePrint(Sender, Wb, Cancel);
    };
    adxExcelAppEvents1.OnWorkbookBeforeSave = [this](framework::TComponent* Sender, const std::shared_ptr<Workbook>& Wb,
                                                     bool& SaveAsUI, bool& Cancel) {
        adxExcelAppEvents1WorkbookBeforeSave(Sender, Wb, SaveAsUI, Cancel);
    };
    ribbonHandlers["rtMarkwardenExcelControls0Controls5Click"] = [this](framework::TadxRibbonCustomControl* Sender,
                                                                        const platform::RibbonControlRef&, bool) {
        rtMarkwardenExcelControls0Controls5Click(Sender);
    };
}

} // namespace mkw::addin
