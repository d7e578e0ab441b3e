#pragma once
// The mail host's scenario commands: new mails, sending, the options dialog, received mails and the explorer's
// selection, answers, appointments and meetings, edits of the open item, its properties and headers, and what its
// subject and body hold.

#include "host/scenario_context.hpp"

namespace mkw::host {

// new-mail, send, options, received-mail, select, reply, forward, open-mail, new-appointment, new-meeting,
// edit-subject, edit-body, show item-properties, show headers, expect subject, expect body.
ScenarioVerbs outlookScenarioVerbs();

} // namespace mkw::host
