#pragma once
// The scenario commands of the session itself: notes, registering the add-in library, starting and quitting a host,
// letting time pass, the shell's folders, ribbon clicks, what the running host shows, and the last result.

#include "host/scenario_context.hpp"

namespace mkw::host {

// echo, register, unregister, start, quit, advance, folder, click, show ribbon, show addins, show item,
// expect result.
ScenarioVerbs sessionScenarioVerbs();

} // namespace mkw::host
