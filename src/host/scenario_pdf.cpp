/*
 * Handles two commands around saving and PDF files. save-as finds the saved-file state of the
 * active document in whichever host is running, asks it to save under a path that context.file
 * resolves, and records "saved" or "cancelled" as the last result. show pdf adds a file's
 * simulated PDF metadata to the transcript.
 */
#include "host/scenario_pdf.hpp"

#include "sim/pdf_render.hpp"

namespace mkw::host {

namespace {

// The saved-file state of the running host's active document, workbook or presentation.
sim::SavedFile& activeFile(ScenarioContext& context)
{
    if (!context.host || !context.host->running())
        throw ScenarioCommandError("save-as needs word, excel or powerpoint");
    OfficeHost& host = *context.host;
    // Only the first host present is checked, in the order word, excel, powerpoint. An active
    // document that is not the simulated type leaves file null and counts as no document.
    sim::SavedFile* file = nullptr;
    if (auto* word = host.word()) {
        if (auto* doc = dynamic_cast<sim::word::Document*>(word->ActiveDocument().get())) file = &doc->file;
    } else if (auto* excel = host.excel()) {
        if (auto* book = dynamic_cast<sim::excel::Workbook*>(excel->ActiveWorkbook().get())) file = &book->file;
    } else if (auto* powerpoint = host.powerpoint()) {
        auto* deck = dynamic_cast<sim::powerpoint::Presentation*>(powerpoint->ActivePresentation().get());
        if (deck) file = &deck->file;
    } else {
        throw ScenarioCommandError("save-as needs word, excel or powerpoint");
    }
    if (!file) throw ScenarioCommandError("no document is open");
    return *file;
}

void saveAs(ScenarioContext& context, const ScenarioCommand& command)
{
    if (command.words.size() != 2) throw ScenarioCommandError("save-as FILE");
    sim::SavedFile& file = activeFile(context);
    // A false return from saveAs is reported as "cancelled".
    context.lastResult = file.saveAs(context.file(command.words[1]).string()) ? "saved" : "cancelled";
    context.transcript.add("result", {{"save-as", context.lastResult}});
}

void showPdf(ScenarioContext& context, const ScenarioCommand& command)
{
    // The words are "show", "pdf" and the file name, so exactly three are needed.
    if (command.words.size() != 3) throw ScenarioCommandError("show pdf FILE");
    context.transcript.add(
        "pdf", {{"file", command.words[2]}, {"metadata", sim::simulatedPdfMetadata(context.file(command.words[2]))}});
}

constexpr ScenarioVerb kVerbs[] = {
    {"save-as", saveAs},
    {"show pdf", showPdf},
};

} // namespace

ScenarioVerbs pdfScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
