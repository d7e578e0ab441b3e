#pragma once
// Scenario commands around PDF export: saving the active document as a file, and showing a PDF's metadata text.

#include "host/office_host.hpp"
#include "host/scenario.hpp"
#include "sim/machine.hpp"

namespace mkw::host {

// Runs `save-as FILE` or `show pdf FILE` and returns true; returns false, doing nothing, for any other command.
// Raises std::runtime_error when the command cannot run (no document host running, nothing open, no PDF).
bool runPdfScenarioCommand(sim::Machine& machine, OfficeHost* host, const ScenarioCommand& command);

} // namespace mkw::host
