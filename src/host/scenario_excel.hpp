#pragma once
// Scenario commands of the spreadsheet host: a new sheet, inspecting a workbook's marking places, and editing a cell.

#include "host/scenario_context.hpp"

namespace mkw::host {

// new-sheet, show workbook, edit-cell start|end.
ScenarioVerbs excelScenarioVerbs();

} // namespace mkw::host
