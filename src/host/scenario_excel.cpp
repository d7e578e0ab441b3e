#include "host/scenario_excel.hpp"

#include <stdexcept>

namespace mkw::host {

namespace {

sim::excel::Application& runningExcel(OfficeHost* host, const std::string& verb)
{
    if (!host || !host->running() || !host->excel()) throw std::runtime_error(verb + " needs excel");
    return *host->excel();
}

// The active workbook: its name, each worksheet's and chart sheet's centre header and footer, and its custom
// properties.
void showWorkbook(sim::Machine& machine, sim::excel::Application& excel)
{
    auto& transcript = machine.transcript();
    const auto* active = dynamic_cast<sim::excel::Workbook*>(excel.ActiveWorkbook().get());
    if (!active) {
        transcript.add("workbook", {{"workbook", "none"}});
        return;
    }
    transcript.add("workbook", {{"workbook", active->Name()}});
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
    for (int i = 1; i <= properties.Count(); ++i) {
        auto property = properties.Item(i);
        transcript.add("custom-property", {{"name", property->Name()}, {"value", property->Value()}});
    }
}

} // namespace

bool runExcelScenarioCommand(sim::Machine& machine, OfficeHost* host, const ScenarioCommand& command)
{
    const auto& words = command.words;
    if (words.size() == 2 && words[0] == "show" && words[1] == "workbook") {
        showWorkbook(machine, runningExcel(host, "show workbook"));
        return true;
    }
    if (!words.empty() && words[0] == "edit-cell") {
        if (words.size() != 2 || (words[1] != "start" && words[1] != "end"))
            throw std::runtime_error("edit-cell start|end");
        auto& excel = runningExcel(host, "edit-cell");
        if (excel.workbooks().empty()) throw std::runtime_error("no workbook is open");
        excel.setEditingCell(words[1] == "start");
        machine.transcript().add("note", {{"text", words[1] == "start" ? "editing a cell" : "cell edit ended"}});
        return true;
    }
    return false;
}

} // namespace mkw::host
