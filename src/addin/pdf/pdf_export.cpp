#include "addin/pdf/pdf_export.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/add_in_module.hpp"
#include "addin/core/balloon.hpp"
#include "addin/core/special_folder.hpp"
#include "addin/outlook/item_props.hpp"
#include "addin/pdf/file_name.hpp"
#include "addin/pdf/pdf_metadata.hpp"
#include "platform/office/excel.hpp"
#include "platform/office/word.hpp"
#include "platform/system.hpp"

#include <stdexcept>

namespace mkw::addin {

using platform::DialogButton;
using platform::MessageIcon;

namespace {

void showBox(const std::string& text, MessageIcon icon, DialogButton button)
{
    platform::system().ui().messageBox({"Markwarden", text, icon, {button}});
}

void showExportError(const std::string& text)
{
    showBox(text, MessageIcon::Error, DialogButton::Abort);
}

constexpr const char* kNotSaved = "ERROR: Document has not been saved.\r(Save the document and export it afterwards.)";

std::filesystem::path pdfBeside(const std::string& folder, const std::string& name)
{
    return std::filesystem::path(folder) / changeFileExtToPdf(name);
}

// The arguments of every word-processor export, mail bodies included.
platform::word::Document::ExportOptions wordExportOptions(const std::filesystem::path& file)
{
    using Doc = platform::word::Document;
    Doc::ExportOptions options;
    options.OutputFileName = file.string();
    options.ExportFormat = Doc::wdExportFormatPDF;
    options.OpenAfterExport = false;
    options.OptimizeFor = Doc::wdExportOptimizeForPrint;
    options.Range = Doc::wdExportAllDocument;
    options.From = 1;
    options.To = 1;
    options.Item = Doc::wdExportDocumentContent;
    options.IncludeDocProps = true;
    options.KeepIRM = true;
    options.CreateBookmarks = Doc::wdExportCreateNoBookmarks;
    options.DocStructureTags = true;
    options.BitmapMissingFonts = true;
    options.UseISO19005_1 = false;
    return options;
}

} // namespace

std::string documentsFolder()
{
    const std::string folder = getSpecialFolder(platform::CSIDL_PERSONAL);
    return folder.empty() ? folder : (std::filesystem::path(folder) / "").string();
}

void writeMarkingIntoPdf(const std::filesystem::path& file, const std::string& xMarkingName, const std::string& value,
                         TBalloon* balloon)
{
    if (value.empty()) {
        throw PdfMetadataError("the marking of the item could not be read: " + file.string() +
                               " was exported without a marking");
    }
    setPDFMetadataValue(file, xMarkingName, value);
    if (balloon != nullptr) balloon->showTip("Markwarden", "PDF document created: " + file.string());
}

void TAddInModule::bindPdfExport()
{
    const auto bind = [this](const char* name, void (TAddInModule::*handler)(framework::TadxRibbonCustomControl*,
                                                                             const platform::RibbonControlRef&, bool)) {
        ribbonHandlers[name] = [this, handler](framework::TadxRibbonCustomControl* Sender,
                                               const platform::RibbonControlRef& Control,
                                               bool Pressed) { (this->*handler)(Sender, Control, Pressed); };
    };
    bind("rtMarkwardenWordControls0Controls5Click", &TAddInModule::rtMarkwardenWordControls0Controls5Click);
    bind("rtMarkwardenExcelControls0Controls4Click", &TAddInModule::rtMarkwardenExcelControls0Controls4Click);
    bind("rtMarkwardenPowerPointControls0Controls4Controls0Controls0Click",
         &TAddInModule::rtMarkwardenPowerPointControls0Controls4Controls0Controls0Click);
    bind("rtMarkwardenOutlookControls0Controls7Click", &TAddInModule::rtMarkwardenOutlookControls0Controls7Click);
    // The steps the exports take from the hosts' marking units and the classification command.
    pdfExportSteps.getWordDocVariable = [this](const std::string& name) { return getWordDocVariable(name); };
    pdfExportSteps.verifyMarkerInSheet = [this] { return verifyMarkerInSheet(); };
    pdfExportSteps.getExcelDocProperty = [this](const std::string& name) { return getExcelDocProperty(name); };
    pdfExportSteps.powerPointEnsureMarkings = [this] { return powerPointEnsureMarkings(); };
    pdfExportSteps.getPowerPointDocProperty = [this](const std::string& name) {
        return getPowerPointDocProperty(name);
    };
    pdfExportSteps.GetEmailProp = GetEmailProp;
    pdfExportSteps.classify = [this] { adxRibbonTab1Controls0Controls0Click(this); };
}

void TAddInModule::rtMarkwardenWordControls0Controls5Click(framework::TadxRibbonCustomControl*,
                                                           const platform::RibbonControlRef&, bool)
{
    AddInGlobals& g = globals();
    const auto& getWordDocVariable = requiredStep(pdfExportSteps.getWordDocVariable, "getWordDocVariable");
    if (getWordDocVariable(g.xMarkingName).empty()) {
        showExportError("ERROR: Document has not been classified.\r(classify the document and export it afterwards.)");
        requiredStep(pdfExportSteps.classify, "the classification command")();
        return;
    }
    auto doc = requiredHost(FWord, "word processor").ActiveDocument();
    if (!doc) throw std::logic_error("the word processor has no active document");
    doc->Save();
    if (!doc->Saved() || doc->Path().empty()) {
        showExportError(kNotSaved);
        return;
    }
    const std::filesystem::path file = pdfBeside(doc->Path(), doc->Name());
    doc->ExportAsFixedFormat(wordExportOptions(file));
    writeMarkingIntoPdf(file, g.xMarkingName, getWordDocVariable(g.xMarkingName), g.Balloon.get());
}

void TAddInModule::rtMarkwardenExcelControls0Controls4Click(framework::TadxRibbonCustomControl*,
                                                            const platform::RibbonControlRef&, bool)
{
    AddInGlobals& g = globals();
    auto wb = requiredHost(FExcel, "spreadsheet host").ActiveWorkbook();
    if (!wb) throw std::logic_error("the spreadsheet host has no active workbook");
    const auto& verifyMarkerInSheet = requiredStep(pdfExportSteps.verifyMarkerInSheet, "verifyMarkerInSheet");
    const auto& classify = requiredStep(pdfExportSteps.classify, "the classification command");
    try {
        if (!verifyMarkerInSheet()) {
            showExportError(
                "ERROR: Workbook has not been classified.\r(classify the workbook and export it afterwards.)");
            classify();
            return;
        }
    } catch (...) {
        // A cell still being edited refuses every change to the workbook.
        if (g.Balloon) g.Balloon->showTip("Markwarden", "Finalise editing cell (press return) - then export");
        return;
    }
    wb->Save();
    if (!wb->Saved() || wb->Path().empty()) {
        showExportError(kNotSaved);
        return;
    }
    const std::filesystem::path file = pdfBeside(wb->Path(), wb->Name());
    platform::excel::Workbook::ExportOptions options;
    options.Type = platform::excel::Workbook::xlTypePDF;
    options.Filename = file.string();
    options.Quality = platform::excel::Workbook::xlQualityStandard;
    options.IncludeDocProperties = true;
    options.IgnorePrintAreas = false;
    options.OpenAfterPublish = false;
    wb->ExportAsFixedFormat(options);
    writeMarkingIntoPdf(file, g.xMarkingName,
                        requiredStep(pdfExportSteps.getExcelDocProperty, "getExcelDocProperty")(g.xMarkingName),
                        g.Balloon.get());
}

std::string TAddInModule::getMailSubject()
{
    auto inspector = requiredHost(FOutlook, "mail host").ActiveInspector();
    auto item = inspector ? inspector->CurrentItem() : nullptr;
    return item && item->Class() == platform::outlook::olMail ? item->Subject() : std::string();
}

void TAddInModule::rtMarkwardenOutlookControls0Controls7Click(framework::TadxRibbonCustomControl*,
                                                              const platform::RibbonControlRef&, bool)
{
    AddInGlobals& g = globals();
    auto inspector = requiredHost(FOutlook, "mail host").ActiveInspector();
    if (!inspector) throw std::logic_error("the mail host has no active inspector");
    auto item = inspector->CurrentItem();
    std::string m;
    if (item && item->Class() == platform::outlook::olMail) {
        m = requiredStep(pdfExportSteps.GetEmailProp, "GetEmailProp")(item, g.xMarkingName);
    }
    if (m.empty()) {
        showBox("WARNING: The Email has currently no classification\r(set the classification which will appear in the "
                "PDF export)",
                MessageIcon::Warning, DialogButton::Cancel);
        return;
    }
    auto doc = inspector->WordEditor();

    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.title = "Email PDF Export - Select/Set Filename";
    request.initialFolder = documentsFolder();
    request.filter = "PDF file|*.pdf";
    request.defaultExtension = "pdf";
    request.defaultFileName = replaceInvalidFileNameChars(getMailSubject(), '_') + ".pdf";
    const auto chosen = platform::system().ui().fileDialog(request);
    if (!chosen || chosen->empty()) return;

    if (doc) doc->ExportAsFixedFormat(wordExportOptions(*chosen));
    writeMarkingIntoPdf(*chosen, g.xMarkingName, m, g.Balloon.get());
}

} // namespace mkw::addin
