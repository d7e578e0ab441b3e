#pragma once
// Scenario commands around PDF export: saving the active document as a file, and showing a PDF's metadata text.

#include "host/scenario_context.hpp"

namespace mkw::host {

// save-as FILE, show pdf FILE.
ScenarioVerbs pdfScenarioVerbs();

} // namespace mkw::host
