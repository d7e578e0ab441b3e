#pragma once
// Scenario commands of the mail attachments the certificate commands work on.

#include "host/scenario_context.hpp"

namespace mkw::host {

// attach FILE [NAME]: attaches the file, read now, to the mail of the active window under NAME (by default the file's
// own name), as a sender's mail may carry it. attachments: lists the attachments of that mail.
ScenarioVerbs certsScenarioVerbs();

} // namespace mkw::host
