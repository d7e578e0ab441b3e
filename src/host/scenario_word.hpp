#pragma once
// Scenario commands of the word processor.

#include "host/scenario_context.hpp"

namespace mkw::host {

// show document: the active document's name, every header and footer that holds something (paragraph by
// paragraph, with alignment, run formats and content controls), and its variables.
ScenarioVerbs wordScenarioVerbs();

} // namespace mkw::host
