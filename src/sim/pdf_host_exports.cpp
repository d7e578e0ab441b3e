// The fixed-format export of the three simulated document hosts: each refuses what its real counterpart refuses
// (another format, an unknown output type) and renders what a printout of the document shows as a small PDF.
#include "platform/com.hpp"
#include "sim/excel_app.hpp"
#include "sim/pdf_print_text.hpp"
#include "sim/pdf_save_as_dialog.hpp"
#include "sim/powerpoint_app.hpp"
#include "sim/word_app.hpp"

#include <string>

namespace mkw::sim {

namespace {

[[noreturn]] void refuse(const std::string& what)
{
    throw platform::ComError(platform::E_FAIL, what);
}

} // namespace

void word::Document::ExportAsFixedFormat(const ExportOptions& options)
{
    if (options.ExportFormat != wdExportFormatPDF) refuse("the export format is not offered in this simulation");
    file.exportPdf(options.OutputFileName, "Word", printedLines(*this), options.IncludeDocProps);
    lastExport = options;
}

void excel::Workbook::ExportAsFixedFormat(const ExportOptions& options)
{
    if (options.Type != xlTypePDF) refuse("the export type is not offered in this simulation");
    file.exportPdf(options.Filename, "Excel", printedLines(*this), options.IncludeDocProperties);
    lastExport = options;
}

void powerpoint::Presentation::ExportAsFixedFormat(const ExportOptions& options)
{
    if (options.FixedFormatType != ppFixedFormatTypePDF) refuse("the export type is not offered in this simulation");
    // PpPrintOutputType runs from slides (1) to one slide per handout page (10).
    if (options.OutputType < 1 || options.OutputType > 10) refuse("the value is out of range: OutputType");
    file.exportPdf(options.Path, "PowerPoint", printedLines(*this), options.IncludeDocProperties);
    lastExport = options;
}

std::shared_ptr<platform::powerpoint::FileDialog> powerpoint::Application::FileDialog(int type)
{
    if (type != platform::powerpoint::msoFileDialogSaveAs)
        refuse("the file dialog type is not offered in this simulation");
    std::shared_ptr<Presentation> presentation = active_;
    return std::make_shared<SaveAsDialog>([presentation](const std::filesystem::path& file) {
        if (!presentation) refuse("there is no active presentation");
        presentation->file.saveAs(file);
    });
}

} // namespace mkw::sim
