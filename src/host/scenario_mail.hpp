#pragma once
// Scenario commands around the mail that leaves and reaches the simulated mail host: the profile's sender address
// and SMTP server, the recipients of the open item, the last message sent, the Outbox and Sent folders and the
// delivery of what waits in the Outbox, and receiving a message file.

#include "host/scenario_context.hpp"

#include <string>

namespace mkw::host {

// sender ADDRESS, smtp HOST:PORT, to ADDRESS..., cc ADDRESS..., remove-recipient ADDRESS, show sent, expect header NAME
// VALUE, receive FILE|sent, show folder Outbox|Sent, expect folder Outbox|Sent N, send-outbox.
ScenarioVerbs mailScenarioVerbs();

// The result word of a send the host did not refuse: "cancelled" when a handler stopped it, "undelivered" when the
// SMTP server did not take the message, else "sent". (A send whose message the host cannot store is "failed".)
std::string mailSendResult(sim::Machine& machine, bool sent);

} // namespace mkw::host
