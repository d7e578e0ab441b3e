#pragma once
// The scenario command on the built-in document properties of the active word-processor document or workbook.

#include "host/scenario_context.hpp"

namespace mkw::host {

// property set NAME VALUE writes one, as the host's own dialog would; property expect NAME VALUE checks one.
ScenarioVerbs docPropsScenarioVerbs();

} // namespace mkw::host
