#pragma once
// The scenario commands of the scripted user: the answers to the next dialogs, and what the message boxes showed.

#include "host/scenario_context.hpp"

namespace mkw::host {

// answer message|input|file|form, expect message, expect messages.
ScenarioVerbs answerScenarioVerbs();

} // namespace mkw::host
