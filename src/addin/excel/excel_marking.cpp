#include "addin/excel/excel_marking.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/balloon.hpp"
#include "addin/core/custom_property.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"
#include "framework/event_binding.hpp"
#include "platform/com.hpp"
#include "text/bounded_text.hpp"

#include "json/unicode.hpp"
#include <optional>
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

namespace {

// The value of a custom property of the workbook as text; empty when there is no workbook, no such property, or it
// cannot be read.
std::string getWorkbookProperty(Workbook* workbook, const std::string& name) noexcept
{
    try {
        if (!workbook) return {};
        return customPropertyValue(*workbook->CustomDocumentProperties(), name);
    } catch (...) {
        return {};
    }
}

constexpr const char* kBoxCaption = "Markwarden";

platform::excel::Application& excelApplication(const framework::TadxCOMAddInModule& module)
{
    if (!module.FExcel) throw std::logic_error("the add-in is not running in Excel");
    return *module.FExcel;
}

std::shared_ptr<Workbook> activeWorkbook(const framework::TadxCOMAddInModule& module)
{
    auto workbook = excelApplication(module).ActiveWorkbook();
    if (!workbook) throw platform::ComError(platform::E_FAIL, "Excel has no active workbook.");
    return workbook;
}

// Composes the workbook's stored marking and writes it into every worksheet; the property is left as it is.
void reapplyStoredMarking(Workbook& workbook)
{
    AddInGlobals& g = globals();
    const std::string stored = getWorkbookProperty(&workbook, g.xMarkingName);
    buildMarkingFromXJSON(initialised(g.RelForm), stored, g.currentMarkingText, g.currentMarkingXJSON);
    writeWorksheetMarking(workbook, g.currentMarkingText, g.config.excelAddToHeader, g.config.excelAddToFooter);
}

// Why a stored marking cannot be put back on the sheets, as the first line of the box that says so; nothing when it
// names a classification of the configuration. Text that names none (damaged, or without a class code) is no
// marking: read as one it would select the first, lowest classification and relabel the workbook with it.
std::optional<std::string> unusableMarking(const TRelForm& form, const std::string& stored)
{
    std::string code;
    try {
        code = xClassFromXJSONStr(stored);
    } catch (const std::exception&) {
    }
    if (code.empty()) return "ERROR: The classification of the workbook cannot be read.";
    for (const auto& classification : form.classifications())
        if (equalsIgnoreCase(classification.xHeaderClassStr, code)) return std::nullopt;
    return "ERROR: The classification \"" + text::shortened(code, 100) +
           "\" of the workbook is no longer in the configuration.";
}

// Before a workbook is printed or saved: a workbook whose stored marking names a classification gets it back on
// every worksheet and goes ahead; any other workbook counts as unclassified and is refused, with the reason, when
// marking is enforced. The check concerns the workbook the host names. A marking that cannot be put back stops the
// print or save, and its failure reaches the handler guard. A passing check leaves a cancel that another handler set
// before it.
void checkBeforePrintOrSave(const framework::TadxCOMAddInModule& module, const std::shared_ptr<Workbook>& named,
                            bool& Cancel, const char* action)
{
    AddInGlobals& g = globals();
    const std::shared_ptr<Workbook> workbook = named ? named : excelApplication(module).ActiveWorkbook();
    const std::string stored = getWorkbookProperty(workbook.get(), g.xMarkingName);
    const std::optional<std::string> unusable =
        stored.empty() ? std::optional<std::string>("ERROR: Document has not been classified.")
                       : unusableMarking(initialised(g.RelForm), stored);
    if (!unusable) {
        const bool cancelledBefore = Cancel;
        Cancel = true;
        reapplyStoredMarking(*workbook);
        Cancel = cancelledBefore;
        return;
    }
    if (!g.config.excelEnforceMarking) return;
    Cancel = true;
    showErrorBox(*unusable + "\r(classify the document and " + action + " afterwards)", platform::DialogButton::Abort);
}

} // namespace

ExcelMarking::ExcelMarking(const framework::TadxCOMAddInModule& host, framework::TadxExcelAppEvents& events,
                           RibbonHandlers& ribbon)
    : host_(host)
{
    framework::bindEvent(events.OnNewWorkbook, *this, &ExcelMarking::adxExcelAppEvents1NewWorkbook);
    framework::bindEvent(events.OnWorkbookNewSheet, *this, &ExcelMarking::adxExcelAppEvents1WorkbookNewSheet);
    framework::bindEvent(events.OnWorkbookBeforePrint, *this, &ExcelMarking::adxExcelAppEvents1WorkbookBeforePrint);
    framework::bindEvent(events.OnWorkbookBeforeSave, *this, &ExcelMarking::adxExcelAppEvents1WorkbookBeforeSave);
    bindClick(ribbon, "rtMarkwardenExcelControls0Controls5Click", *this,
              &ExcelMarking::rtMarkwardenExcelControls0Controls5Click);
}

void ExcelMarking::AddMarker2Excel()
{
    addMarkerToWorkbook(nullptr);
}

void ExcelMarking::addMarkerToWorkbook(std::shared_ptr<Workbook> workbook)
{
    AddInGlobals& g = globals();
    const std::string text = g.currentMarkingText;
    if (json::utf16_length(text) > kExcelMarkingMaxLength) {
        showErrorBox("ERROR: The Excel classification cannot exceed 250 characters.\r(change the classification)",
                     platform::DialogButton::Ok);
        return;
    }
    try {
        if (!workbook) workbook = activeWorkbook(host_);
        writeWorksheetMarking(*workbook, text, g.config.excelAddToHeader, g.config.excelAddToFooter);
    } catch (const std::exception&) {
        if (g.Balloon)
            g.Balloon->showTip("Markwarden", "Finalise editing cell (press return) - then add classification");
        return;
    }
    setCustomProperty(*workbook->CustomDocumentProperties(), g.xMarkingName, g.currentMarkingXJSON);
}

void ExcelMarking::VerifyExcelMarker()
{
    reapplyStoredMarking(*activeWorkbook(host_));
}

bool ExcelMarking::verifyMarkerInSheet()
{
    AddInGlobals& g = globals();
    const std::string stored = getExcelDocProperty(g.xMarkingName);
    if (stored.empty() || unusableMarking(initialised(g.RelForm), stored)) return false;
    VerifyExcelMarker();
    return true;
}

void ExcelMarking::setExcelDocProperty(const std::string& name, const std::string& value)
{
    setCustomProperty(*activeWorkbook(host_)->CustomDocumentProperties(), name, value);
}

std::string ExcelMarking::getExcelDocProperty(const std::string& name)
{
    std::shared_ptr<Workbook> workbook;
    try {
        if (host_.FExcel) workbook = host_.FExcel->ActiveWorkbook();
    } catch (const std::exception&) {
        // Unreadable counts as empty.
    }
    return getWorkbookProperty(workbook.get(), name);
}

void ExcelMarking::adxExcelAppEvents1NewWorkbook(framework::TComponent*, const std::shared_ptr<Workbook>& Wb)
{
    AddInGlobals& g = globals();
    TRelForm& form = initialised(g.RelForm);
    selectMarkingFromXJSON(form, g.defaultMarkingXJSON);
    g.classificationFormat.app = "Excel";
    g.currentMarkingText = form.buildMarking();
    g.currentMarkingXJSON = form.xMarkingStr;
    addMarkerToWorkbook(Wb);
}

void ExcelMarking::adxExcelAppEvents1WorkbookNewSheet(framework::TComponent* Sender,
                                                      const std::shared_ptr<Workbook>& Wb,
                                                      const std::shared_ptr<platform::excel::Worksheet>&)
{
    // A new sheet takes the marking the workbook already carries: the default would lower a workbook marked higher.
    // So would any marking read from a stored text that names no classification: the user is told and classifies.
    // It concerns the workbook the host names, which need not be the active one.
    AddInGlobals& g = globals();
    const std::shared_ptr<Workbook> workbook = Wb ? Wb : activeWorkbook(host_);
    const std::string stored = getWorkbookProperty(workbook.get(), g.xMarkingName);
    if (stored.empty()) {
        adxExcelAppEvents1NewWorkbook(Sender, workbook);
        return;
    }
    if (const auto unusable = unusableMarking(initialised(g.RelForm), stored)) {
        showErrorBox(*unusable + "\r(classify the workbook, then its new sheet is marked too)",
                     platform::DialogButton::Abort);
        return;
    }
    g.classificationFormat.app = "Excel";
    buildMarkingFromXJSON(initialised(g.RelForm), stored, g.currentMarkingText, g.currentMarkingXJSON);
    addMarkerToWorkbook(workbook);
}

void ExcelMarking::adxExcelAppEvents1WorkbookBeforePrint(framework::TComponent*, const std::shared_ptr<Workbook>& Wb,
                                                         bool& Cancel)
{
    checkBeforePrintOrSave(host_, Wb, Cancel, "print");
}

void ExcelMarking::adxExcelAppEvents1WorkbookBeforeSave(framework::TComponent*, const std::shared_ptr<Workbook>& Wb,
                                                        bool&, bool& Cancel)
{
    checkBeforePrintOrSave(host_, Wb, Cancel, "save");
}

void ExcelMarking::rtMarkwardenExcelControls0Controls5Click(framework::TComponent*)
{
    setExcelDocProperty(kExcelTestPropertyName, kExcelTestPropertyValue);
    showMessageBox(kBoxCaption, getExcelDocProperty(kExcelTestPropertyName), platform::MessageIcon::None,
                   {platform::DialogButton::Ok});
}

} // namespace mkw::addin
