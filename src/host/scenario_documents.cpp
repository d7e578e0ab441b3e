/*
 * Implements the document commands that the word-processor, spreadsheet and presentation hosts
 * share. Each handler checks which application the running host exposes (word first, then excel,
 * then powerpoint) and calls the matching method. Save and print act on the last entry of that
 * application's document list. They store their outcome in the context's lastResult for later
 * commands and log it as a result entry.
 */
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
        // The event is logged before newDocument runs, so it comes before anything the call itself
        // writes to the transcript; powerpoint gets a note here instead of an event entry.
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

// The user opens a saved file in the running host; it becomes the last document opened.
void openFile(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    // The path is resolved before the host is looked up, so a missing documents folder is reported
    // even when no host runs.
    const std::filesystem::path file = context.file(commandWord(command, 1, "file"));
    OfficeHost& host = context.runningHost();
    if (auto* wordApp = host.word()) {
        wordApp->openFile(file);
    } else if (auto* excel = host.excel()) {
        excel->openFile(file);
    } else if (auto* powerpoint = host.powerpoint()) {
        powerpoint->openFile(file);
    } else {
        throw ScenarioCommandError("open needs word, excel or powerpoint");
    }
    // Only the file name is logged, so "%DOCUMENTS%/a.docx" shows as "opened a.docx".
    context.transcript.add("note", {{"text", "opened " + file.filename().string()}});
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
    // In each branch the before-event is logged first, and the list is checked for emptiness
    // before back(), which would be undefined on an empty list.
    if (auto* wordApp = host.word()) {
        if (wordApp->documents().empty()) throw ScenarioCommandError("no document is open");
        const auto& document = wordApp->documents().back();
        transcript.add("event", {{"event", save ? "DocumentBeforeSave" : "DocumentBeforePrint"}});
        // A false return from saveByUser or from print is recorded below as "cancelled".
        done = save ? document->file.saveByUser() : wordApp->print(document);
    } else if (auto* excel = host.excel()) {
        if (excel->workbooks().empty()) throw ScenarioCommandError("no workbook is open");
        const auto& workbook = excel->workbooks().back();
        transcript.add("event", {{"event", save ? "WorkbookBeforeSave" : "WorkbookBeforePrint"}});
        done = save ? workbook->file.saveByUser() : excel->print(workbook);
    } else if (auto* powerpoint = host.powerpoint()) {
        if (powerpoint->presentations().empty()) throw ScenarioCommandError("no presentation is open");
        const auto& presentation = powerpoint->presentations().back();
        transcript.add("event", {{"event", save ? "PresentationBeforeSave" : "PresentationPrint"}});
        // powerpoint's print returns no outcome, so a print there is always recorded as "printed";
        // only a save can end as "cancelled".
        done = true;
        if (save)
            done = presentation->file.saveByUser();
        else
            powerpoint->print(presentation);
    } else {
        throw ScenarioCommandError(verb + " needs word, excel or powerpoint");
    }
    // Example: "save" in word where saveByUser returns true stores "saved" and logs result
    // save=saved; a false return stores "cancelled" for either verb.
    context.lastResult = done ? (save ? "saved" : "printed") : "cancelled";
    transcript.add("result", {{verb, context.lastResult}});
}

constexpr ScenarioVerb kVerbs[] = {
    {"new-document", newDocument},
    {"open", openFile},
    {"save", saveOrPrint},
    {"print", saveOrPrint},
};

} // namespace

ScenarioVerbs documentScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
