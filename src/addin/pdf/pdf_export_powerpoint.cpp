// The presentation export: the PDF Export options of the presentation host's tab.
#include "addin/core/add_in_globals.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/pdf/file_name.hpp"
#include "addin/pdf/pdf_export.hpp"
#include "platform/office/powerpoint.hpp"
#include "platform/system.hpp"

#include <cstdint>
#include <stdexcept>

namespace mkw::addin {

namespace {

using Presentation = platform::powerpoint::Presentation;

// Every presentation step goes through this, so a host without an open presentation raises
// logic_error instead of dereferencing null.
std::shared_ptr<Presentation> activePresentation(platform::powerpoint::Application& app)
{
    auto presentation = app.ActivePresentation();
    if (!presentation) throw std::logic_error("the presentation host has no active presentation");
    return presentation;
}

void showNotSaved()
{
    showErrorBox("ERROR: Presentation has not been saved.\r(Save the presentation and export it afterwards.)",
                 platform::DialogButton::Abort);
}

} // namespace

void PdfExport::rtMarkwardenPowerPointControls0Controls4Controls0Controls0Click(
    framework::TadxRibbonCustomControl* Sender, const platform::RibbonControlRef&, bool)
{
    // The option's Tag carries the value passed on as the export's OutputType, so options that
    // differ only in Tag share this handler.
    if (Sender == nullptr) throw std::logic_error("the PDF export option has no control");
    exportPresentationToPdf(static_cast<std::int32_t>(Sender->Tag));
}

bool PdfExport::showPresentationSaveAsDialog()
{
    auto& app = requiredHost(host_.FPowerPoint, "presentation host");
    activePresentation(app)->setSaved(Presentation::msoFalse);
    auto fd = app.FileDialog(platform::powerpoint::msoFileDialogSaveAs);
    fd->setInitialFileName(documentsFolder());
    // Show returns -1 when the user confirms the dialog and 0 when it is cancelled. Only -1 counts
    // as a successful Save As.
    const int r = fd->Show();
    fd->Execute();
    return r == -1;
}

void PdfExport::exportPresentationToPdf(int outputType)
{
    AddInGlobals& g = globals();
    auto& app = requiredHost(host_.FPowerPoint, "presentation host");
    // A false result ends the export here, before any dialog, save or export.
    if (!requiredStep(pdfExportSteps.powerPointEnsureMarkings, "powerPointEnsureMarkings")()) return;
    // A presentation without a path has never been saved, so the user is first asked for a file;
    // cancelling that stops the export.
    if (activePresentation(app)->Path().empty() && !showPresentationSaveAsDialog()) {
        showNotSaved();
        return;
    }
    auto presentation = activePresentation(app);
    presentation->Save();
    // The presentation is fetched again after the possible Save As, and its path is checked after
    // Save. A confirmed dialog alone does not prove that a file exists.
    if (presentation->Path().empty()) {
        showNotSaved();
        return;
    }
    // FullName holds the whole path, so the PDF lands beside the saved file: "D:\talks\deck.pptx"
    // becomes "D:\talks\deck.pdf".
    const std::filesystem::path file = changeFileExtToPdf(presentation->FullName());
    Presentation::ExportOptions options;
    options.Path = file.string();
    options.FixedFormatType = Presentation::ppFixedFormatTypePDF;
    options.Intent = Presentation::ppFixedFormatIntentPrint;
    options.FrameSlides = Presentation::msoTrue;
    options.HandoutOrder = Presentation::ppPrintHandoutHorizontalFirst;
    options.OutputType = outputType;
    options.PrintHiddenSlides = Presentation::msoFalse;
    options.RangeType = Presentation::ppPrintAll;
    options.SlideShowName = "SlideShowName";
    options.IncludeDocProperties = true;
    options.KeepIRM = false;
    options.DocStructureTags = true;
    options.BitmapMissingFonts = true;
    options.UseISO19005_1 = false;
    presentation->ExportAsFixedFormat(options);
    // The marking comes from the presentation's document property and is read after the export has
    // finished.
    writeMarkingIntoPdf(
        file, g.xMarkingName,
        requiredStep(pdfExportSteps.getPowerPointDocProperty, "getPowerPointDocProperty")(g.xMarkingName),
        g.Balloon.get());
}

} // namespace mkw::addin
