#pragma once
// Scenario commands of the spreadsheet host: inspecting a workbook's marking places, and editing a cell.

#include "host/office_host.hpp"
#include "host/scenario.hpp"
#include "sim/machine.hpp"

namespace mkw::host {

// Runs `show workbook` or `edit-cell start|end` and returns true; returns false, doing nothing, for any other
// command. Raises std::runtime_error when the command cannot run (no Excel running, no workbook open).
bool runExcelScenarioCommand(sim::Machine& machine, OfficeHost* host, const ScenarioCommand& command);

} // namespace mkw::host
