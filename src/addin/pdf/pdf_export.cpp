/*
 * Runs the PDF exports of word-processor documents, workbooks and mails. Each click handler first
 * checks that the item has a marking, offering the classification command or a warning when it has
 * none. It then saves the item or asks for a target file, has the host write the PDF, and finally
 * puts the marking into the PDF's metadata through writeMarkingIntoPdf. The constructor binds the
 * ribbon buttons and fills pdfExportSteps with closures over the marking units. The handlers fetch
 * these through requiredStep, so an unbound step raises instead of being skipped. The line's name
 * is always the globals' xMarkingName.
 */
#include "addin/pdf/pdf_export.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/balloon.hpp"
#include "addin/core/special_folder.hpp"
#include "addin/core/user_messages.hpp"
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
    showMessageBox("Markwarden", text, icon, {button});
}

void showExportError(const std::string& text)
{
    showBox(text, MessageIcon::Error, DialogButton::Abort);
}

// The "\r" splits the message box text into two lines.
constexpr const char* kNotSaved = "ERROR: Document has not been saved.\r(Save the document and export it afterwards.)";

// The PDF goes into the item's own folder under its name with the extension swapped: folder
// "C:\docs" and name "plan.docx" give "C:\docs\plan.pdf".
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
    // An empty value means the item's stored marking could not be read. Raising makes that failure
    // visible instead of ending with an unmarked PDF and a success tip.
    if (value.empty()) {
        throw PdfMetadataError("the marking of the item could not be read: " + file.string() +
                               " was exported without a marking");
    }
    setPDFMetadataValue(file, xMarkingName, value);
    // The tip follows the metadata write, which raises on failure, so it is shown only for a
    // marked PDF.
    if (balloon != nullptr) balloon->showTip("Markwarden", "PDF document created: " + file.string());
}

PdfExport::PdfExport(framework::TadxCOMAddInModule& host, RibbonHandlers& ribbon, WordMarking& word,
                     ExcelMarking& excel, PowerPointMarking& powerPoint, ClassificationCommands& classification)
    : host_(host)
{
    bindClick(ribbon, "rtMarkwardenWordControls0Controls5Click", *this,
              &PdfExport::rtMarkwardenWordControls0Controls5Click);
    bindClick(ribbon, "rtMarkwardenExcelControls0Controls4Click", *this,
              &PdfExport::rtMarkwardenExcelControls0Controls4Click);
    bindClick(ribbon, "rtMarkwardenPowerPointControls0Controls4Controls0Controls0Click", *this,
              &PdfExport::rtMarkwardenPowerPointControls0Controls4Controls0Controls0Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls7Click", *this,
              &PdfExport::rtMarkwardenOutlookControls0Controls7Click);
    // The closures hold the marking units by reference, so those units must outlive this object
    // and its steps.
    pdfExportSteps.getWordDocVariable = [&word](const std::string& name) { return word.getWordDocVariable(name); };
    pdfExportSteps.verifyMarkerInSheet = [&excel] { return excel.verifyMarkerInSheet(); };
    pdfExportSteps.getExcelDocProperty = [&excel](const std::string& name) { return excel.getExcelDocProperty(name); };
    pdfExportSteps.powerPointEnsureMarkings = [&powerPoint] { return powerPoint.powerPointEnsureMarkings(); };
    pdfExportSteps.getPowerPointDocProperty = [&powerPoint](const std::string& name) {
        return powerPoint.getPowerPointDocProperty(name);
    };
    pdfExportSteps.GetEmailProp = GetEmailProp;
    pdfExportSteps.classify = [this, &classification] { classification.adxRibbonTab1Controls0Controls0Click(&host_); };
}

void PdfExport::rtMarkwardenWordControls0Controls5Click(framework::TadxRibbonCustomControl*,
                                                        const platform::RibbonControlRef&, bool)
{
    AddInGlobals& g = globals();
    const auto& getWordDocVariable = requiredStep(pdfExportSteps.getWordDocVariable, "getWordDocVariable");
    // The marking is checked before saving, so an unclassified document is neither saved nor
    // exported. The user gets the error and then the classification command, and has to click
    // export again afterwards.
    if (getWordDocVariable(g.xMarkingName).empty()) {
        showExportError("ERROR: Document has not been classified.\r(classify the document and export it afterwards.)");
        requiredStep(pdfExportSteps.classify, "the classification command")();
        return;
    }
    auto doc = requiredHost(host_.FWord, "word processor").ActiveDocument();
    if (!doc) throw std::logic_error("the word processor has no active document");
    // The PDF is placed beside the saved file. Saved being false, or an empty Path, after Save
    // means there is no file to put it beside.
    doc->Save();
    if (!doc->Saved() || doc->Path().empty()) {
        showExportError(kNotSaved);
        return;
    }
    const std::filesystem::path file = pdfBeside(doc->Path(), doc->Name());
    doc->ExportAsFixedFormat(wordExportOptions(file));
    // The marking is read again from the same document variable checked above.
    writeMarkingIntoPdf(file, g.xMarkingName, getWordDocVariable(g.xMarkingName), g.Balloon.get());
}

void PdfExport::rtMarkwardenExcelControls0Controls4Click(framework::TadxRibbonCustomControl*,
                                                         const platform::RibbonControlRef&, bool)
{
    AddInGlobals& g = globals();
    auto wb = requiredHost(host_.FExcel, "spreadsheet host").ActiveWorkbook();
    if (!wb) throw std::logic_error("the spreadsheet host has no active workbook");
    // Both steps are fetched outside the try, so a missing binding raises as logic_error instead
    // of being caught below as a cell still in edit.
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
    // As with documents, the PDF needs a saved workbook with a folder to sit in.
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
    // Unlike the check above, which looks at the sheet, the marking written comes from the
    // workbook's document property.
    writeMarkingIntoPdf(file, g.xMarkingName,
                        requiredStep(pdfExportSteps.getExcelDocProperty, "getExcelDocProperty")(g.xMarkingName),
                        g.Balloon.get());
}

std::string PdfExport::getMailSubject()
{
    auto inspector = requiredHost(host_.FOutlook, "mail host").ActiveInspector();
    auto item = inspector ? inspector->CurrentItem() : nullptr;
    // The subject only names the default file. Without an inspector or a mail item it is empty,
    // and the dialog proposes ".pdf".
    return item && item->Class() == platform::outlook::olMail ? item->Subject() : std::string();
}

void PdfExport::rtMarkwardenOutlookControls0Controls7Click(framework::TadxRibbonCustomControl*,
                                                           const platform::RibbonControlRef&, bool)
{
    AddInGlobals& g = globals();
    auto inspector = requiredHost(host_.FOutlook, "mail host").ActiveInspector();
    // Unlike getMailSubject, a missing inspector is an error here, because the export needs the
    // inspector's editor.
    if (!inspector) throw std::logic_error("the mail host has no active inspector");
    auto item = inspector->CurrentItem();
    std::string m;
    // Only mail items are asked for their marking. Any other item leaves m empty and ends in the
    // warning below.
    if (item && item->Class() == platform::outlook::olMail) {
        m = requiredStep(pdfExportSteps.GetEmailProp, "GetEmailProp")(item, g.xMarkingName);
    }
    // Unlike the document exports, a mail without a marking only gets a warning; no classification
    // command is opened.
    if (m.empty()) {
        showBox("WARNING: The Email has currently no classification\r(set the classification which will appear in the "
                "PDF export)",
                MessageIcon::Warning, DialogButton::Cancel);
        return;
    }
    // The mail body is exported through the word-processor document behind the inspector, with the
    // same options as documents.
    auto doc = inspector->WordEditor();

    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.title = "Email PDF Export - Select/Set Filename";
    request.initialFolder = documentsFolder();
    request.filter = "PDF file|*.pdf";
    request.defaultExtension = "pdf";
    // Characters not allowed in file names become "_": the subject "Re: Q1/Q2?" gives "Re_
    // Q1_Q2_.pdf".
    request.defaultFileName = replaceInvalidFileNameChars(getMailSubject(), '_') + ".pdf";
    const auto chosen = platform::system().ui().fileDialog(request);
    // A cancelled dialog or an empty choice ends the export without a message.
    if (!chosen || chosen->empty()) return;

    if (doc) doc->ExportAsFixedFormat(wordExportOptions(*chosen));
    // The marking written is the one read from the mail before the dialog; the item is not read
    // again.
    writeMarkingIntoPdf(*chosen, g.xMarkingName, m, g.Balloon.get());
}

} // namespace mkw::addin
