#pragma once
// Scenario commands of the Seal Box: switching between compose windows and checking a protected or restored
// attachment.

#include "host/scenario_context.hpp"

namespace mkw::host {

// activate SUBJECT: activates the open window whose item has that subject, as the user does by clicking it.
// expect attachment INDEX NAME [FILE]: the attachment at INDEX (from 1, or "last") of the active window's item has
// the file name NAME and, when FILE is given, exactly the bytes of that file.
ScenarioVerbs sealboxScenarioVerbs();

} // namespace mkw::host
