#pragma once
// The scenario commands the three document hosts share: a new document, workbook or presentation, one opened from
// its file, and saving or printing the last one opened.

#include "host/scenario_context.hpp"

namespace mkw::host {

// new-document, open, save, print.
ScenarioVerbs documentScenarioVerbs();

} // namespace mkw::host
