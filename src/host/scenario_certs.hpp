#pragma once
// Scenario commands of the mail attachments the certificate commands work on.

#include "host/office_host.hpp"
#include "host/scenario.hpp"
#include "sim/transcript.hpp"

namespace mkw::host {

// True for the verbs handled here: "attach" and "attachments".
bool isCertsCommand(const std::string& verb);

// attach FILE [NAME]: attaches the file, read now, to the mail of the active window under NAME (by default the file's
// own name), as a sender's mail may carry it. attachments: lists the attachments of that mail. Raises
// std::runtime_error when the command cannot run.
void certsCommand(const ScenarioCommand& command, OfficeHost& host, sim::Transcript& transcript);

} // namespace mkw::host
