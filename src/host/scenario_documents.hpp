#pragma once
// The scenario commands the three document hosts share: a new document, workbook or presentation, and saving or
// printing the last one opened.

#include "host/scenario_context.hpp"

namespace mkw::host {

// new-document, save, print.
ScenarioVerbs documentScenarioVerbs();

} // namespace mkw::host
