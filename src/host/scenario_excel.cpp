/*
 * Implements the spreadsheet host's scenario commands: adding a sheet, listing a workbook's sheet
 * headers, footers and custom properties in the transcript, and switching the application's
 * cell-editing state. new-sheet and edit-cell raise ScenarioCommandError unless excel runs with a
 * workbook open. show workbook needs excel but logs "none" when no workbook is active.
 */
#include "host/scenario_excel.hpp"

namespace mkw::host {

namespace {

void newSheet(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    auto* excel = context.runningHost().excel();
    // A missing excel and a missing active workbook share one message; the name is read only
    // afterwards, so "new-sheet" alone with no workbook reports the workbook.
    if (!excel || !excel->ActiveWorkbook()) throw ScenarioCommandError("new-sheet needs an open workbook in excel");
    const std::string& name = commandWord(command, 1, "sheet name");
    context.transcript.add("event", {{"event", "WorkbookNewSheet"}, {"name", name}});
    // The event is logged before the sheet is added, and the sheet goes to the last workbook in
    // the list rather than to the one ActiveWorkbook returned.
    excel->newSheet(excel->workbooks().back(), name);
}

// The active workbook: its name, each worksheet's and chart sheet's centre header and footer, and its custom
// properties.
void showWorkbook(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    auto& transcript = context.transcript;
    // An active workbook that is not a sim::excel::Workbook is logged as "none", the same as no
    // active workbook.
    const auto* active = dynamic_cast<sim::excel::Workbook*>(context.excel("show workbook").ActiveWorkbook().get());
    if (!active) {
        transcript.add("workbook", {{"workbook", "none"}});
        return;
    }
    transcript.add("workbook", {{"workbook", active->Name()}});
    // Worksheets are listed first and chart sheets after them; chart entries are told apart by
    // kind=chart.
    for (const auto& sheet : active->sheets)
        transcript.add("sheet", {{"name", sheet->Name()},
                                 {"header", sheet->pageSetup().centerHeader()},
                                 {"footer", sheet->pageSetup().centerFooter()}});
    for (const auto& chart : active->chartSheets)
        transcript.add("sheet", {{"name", chart->name},
                                 {"kind", "chart"},
                                 {"header", chart->pageSetup.centerHeader()},
                                 {"footer", chart->pageSetup.centerFooter()}});
    auto& properties = *active->customProperties;
    // The custom property collection is indexed from 1 up to and including Count().
    for (int i = 1; i <= properties.Count(); ++i) {
        auto property = properties.Item(i);
        transcript.add("custom-property", {{"name", property->Name()}, {"value", property->Value()}});
    }
}

void editCell(ScenarioContext& context, const ScenarioCommand& command)
{
    const auto& words = command.words;
    if (words.size() != 2 || (words[1] != "start" && words[1] != "end"))
        throw ScenarioCommandError("edit-cell start|end");
    auto& excel = context.excel("edit-cell");
    if (excel.workbooks().empty()) throw ScenarioCommandError("no workbook is open");
    // "start" turns editing on and "end" turns it off; the host is checked before the workbook
    // list, so without excel the error is "edit-cell needs excel".
    excel.setEditingCell(words[1] == "start");
    context.transcript.add("note", {{"text", words[1] == "start" ? "editing a cell" : "cell edit ended"}});
}

constexpr ScenarioVerb kVerbs[] = {
    {"new-sheet", newSheet},
    {"show workbook", showWorkbook},
    {"edit-cell", editCell},
};

} // namespace

ScenarioVerbs excelScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
