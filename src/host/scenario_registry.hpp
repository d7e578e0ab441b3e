#pragma once
// The scenario commands on the profile's registry: writing and deleting keys and values, showing a key, and
// expecting a value or its absence.

#include "host/scenario_context.hpp"

namespace mkw::host {

// registry set|create|delete, show registry, expect registry, expect absent.
ScenarioVerbs registryScenarioVerbs();

} // namespace mkw::host
