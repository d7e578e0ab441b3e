#pragma once
// Scenario commands around the mail that leaves and reaches the simulated mail host: the profile's sender address
// and SMTP server, the recipients of the open item, the last message sent, and receiving a message file.

#include "host/scenario_context.hpp"

#include <string>

namespace mkw::host {

// sender ADDRESS, smtp HOST:PORT, to ADDRESS..., cc ADDRESS..., show sent, expect header NAME VALUE,
// receive FILE|sent.
ScenarioVerbs mailScenarioVerbs();

// The result word of a send: "cancelled" when a handler stopped it, "undelivered" when the SMTP server did not take
// the message, else "sent".
std::string mailSendResult(sim::Machine& machine, bool sent);

} // namespace mkw::host
