#pragma once

#include "host/office_host.hpp"
#include "host/scenario.hpp"
#include "sim/machine.hpp"

namespace mkw::host {

// The scenario command "property" on the built-in document properties of the active word-processor document or
// workbook: "property set NAME VALUE" writes one, as the host's own dialog would, and "property expect NAME VALUE"
// checks one. Returns false when an expectation failed (recorded in the transcript); raises std::runtime_error when
// the command cannot run.
bool propertyCommand(sim::Machine& machine, OfficeHost& host, const ScenarioCommand& command);

} // namespace mkw::host
