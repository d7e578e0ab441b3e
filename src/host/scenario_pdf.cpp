#include "host/scenario_pdf.hpp"

#include "sim/pdf_render.hpp"

#include <stdexcept>

namespace mkw::host {

namespace {

// The saved-file state of the running host's active document, workbook or presentation.
sim::SavedFile& activeFile(OfficeHost* host)
{
    if (!host || !host->running()) throw std::runtime_error("save-as needs word, excel or powerpoint");
    sim::SavedFile* file = nullptr;
    if (auto* word = host->word()) {
        if (auto* doc = dynamic_cast<sim::word::Document*>(word->ActiveDocument().get())) file = &doc->file;
    } else if (auto* excel = host->excel()) {
        if (auto* book = dynamic_cast<sim::excel::Workbook*>(excel->ActiveWorkbook().get())) file = &book->file;
    } else if (auto* powerpoint = host->powerpoint()) {
        auto* deck = dynamic_cast<sim::powerpoint::Presentation*>(powerpoint->ActivePresentation().get());
        if (deck) file = &deck->file;
    } else {
        throw std::runtime_error("save-as needs word, excel or powerpoint");
    }
    if (!file) throw std::runtime_error("no document is open");
    return *file;
}

} // namespace

bool runPdfScenarioCommand(sim::Machine& machine, OfficeHost* host, const ScenarioCommand& command)
{
    const auto& words = command.words;
    if (!words.empty() && words[0] == "save-as") {
        if (words.size() != 2) throw std::runtime_error("save-as FILE");
        sim::SavedFile& file = activeFile(host);
        file.saveAs(words[1]);
        machine.transcript().add("result", {{"save-as", file.saved ? "saved" : "cancelled"}});
        return true;
    }
    if (words.size() >= 2 && words[0] == "show" && words[1] == "pdf") {
        if (words.size() != 3) throw std::runtime_error("show pdf FILE");
        machine.transcript().add("pdf", {{"file", words[2]}, {"metadata", sim::simulatedPdfMetadata(words[2])}});
        return true;
    }
    return false;
}

} // namespace mkw::host
