#include "host/scenario_documents.hpp"

namespace mkw::host {

namespace {

void newDocument(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    const std::string& name = commandWord(command, 1, "name");
    OfficeHost& host = context.runningHost();
    auto& transcript = context.transcript;
    if (auto* wordApp = host.word()) {
        transcript.add("event", {{"event", "NewDocument"}, {"name", name}});
        wordApp->newDocument(name);
    } else if (auto* excel = host.excel()) {
        transcript.add("event", {{"event", "NewWorkbook"}, {"name", name}});
        excel->newWorkbook(name);
    } else if (auto* powerpoint = host.powerpoint()) {
        transcript.add("note", {{"text", "new presentation " + name}});
        powerpoint->newPresentation(name);
    } else {
        throw ScenarioCommandError("new-document needs word, excel or powerpoint");
    }
}

// The host's Save of a document: its before-save event, then, unless a handler cancelled it, the document written to
// its file. A document never saved has no file yet; the transcript says that nothing was written.
bool saveDocument(ScenarioContext& context, sim::SavedFile& file)
{
    const bool done = file.save();
    if (done && file.folder.empty())
        context.transcript.add("note", {{"text", "the document has no file yet: nothing was written (save-as names "
                                                 "its file)"}});
    return done;
}

// Save or print: the host's before-event on the last document opened, then the result.
void saveOrPrint(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 1);
    const std::string& verb = command.words[0];
    OfficeHost& host = context.runningHost();
    auto& transcript = context.transcript;
    const bool save = verb == "save";
    bool done;
    if (auto* wordApp = host.word()) {
        if (wordApp->documents().empty()) throw ScenarioCommandError("no document is open");
        const auto& document = wordApp->documents().back();
        transcript.add("event", {{"event", save ? "DocumentBeforeSave" : "DocumentBeforePrint"}});
        done = save ? saveDocument(context, document->file) : wordApp->print(document);
    } else if (auto* excel = host.excel()) {
        if (excel->workbooks().empty()) throw ScenarioCommandError("no workbook is open");
        const auto& workbook = excel->workbooks().back();
        transcript.add("event", {{"event", save ? "WorkbookBeforeSave" : "WorkbookBeforePrint"}});
        done = save ? saveDocument(context, workbook->file) : excel->print(workbook);
    } else if (auto* powerpoint = host.powerpoint()) {
        if (powerpoint->presentations().empty()) throw ScenarioCommandError("no presentation is open");
        const auto& presentation = powerpoint->presentations().back();
        transcript.add("event", {{"event", save ? "PresentationBeforeSave" : "PresentationPrint"}});
        done = true;
        if (save)
            done = saveDocument(context, presentation->file);
        else
            powerpoint->print(presentation);
    } else {
        throw ScenarioCommandError(verb + " needs word, excel or powerpoint");
    }
    context.lastResult = done ? (save ? "saved" : "printed") : "cancelled";
    transcript.add("result", {{verb, context.lastResult}});
}

constexpr ScenarioVerb kVerbs[] = {
    {"new-document", newDocument},
    {"save", saveOrPrint},
    {"print", saveOrPrint},
};

} // namespace

ScenarioVerbs documentScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
