#pragma once

#include "host/office_host.hpp"
#include "host/scenario.hpp"
#include "sim/transcript.hpp"

namespace mkw::host {

// The mail host's scenario commands for received mails, answers, appointments and meetings, edits of the open item,
// and its properties and headers (see docs/scenarios.md). False when the command is none of them; raises
// std::runtime_error for one that cannot run.
bool runOutlookScenarioCommand(const ScenarioCommand& command, OfficeHost* host, sim::Transcript& transcript);

} // namespace mkw::host
