#pragma once
// Scenario commands of the presentation host: a new slide, choosing slides, and showing a presentation as the add-in
// left it.

#include "host/scenario_context.hpp"

namespace mkw::host {

// new-slide; select-slides N...: the slides numbered N (from 1) become the active window's selection, the first
// of them the slide in view, no number selects nothing; show presentation: the active presentation's custom
// properties, its masters, and for each slide its tags and its shapes with their text runs.
ScenarioVerbs powerpointScenarioVerbs();

} // namespace mkw::host
