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
        transcript.add("event", {{"event", save ? "DocumentBeforeSave" : "DocumentBeforePrint"}});
        done = save ? wordApp->save(wordApp->documents().back()) : wordApp->print(wordApp->documents().back());
    } else if (auto* excel = host.excel()) {
        if (excel->workbooks().empty()) throw ScenarioCommandError("no workbook is open");
        transcript.add("event", {{"event", save ? "WorkbookBeforeSave" : "WorkbookBeforePrint"}});
        done = save ? excel->save(excel->workbooks().back()) : excel->print(excel->workbooks().back());
    } else if (auto* powerpoint = host.powerpoint()) {
        if (powerpoint->presentations().empty()) throw ScenarioCommandError("no presentation is open");
        transcript.add("event", {{"event", save ? "PresentationBeforeSave" : "PresentationPrint"}});
        done = true;
        if (save)
            done = powerpoint->save(powerpoint->presentations().back());
        else
            powerpoint->print(powerpoint->presentations().back());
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
