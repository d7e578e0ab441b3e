#pragma once
// Scenario commands around the mail that leaves and reaches the simulated mail host: the profile's sender address
// and SMTP server, the recipients of the open item, the last message sent, and receiving a message file.

#include "host/office_host.hpp"
#include "host/scenario.hpp"
#include "sim/machine.hpp"

#include <string>

namespace mkw::host {

enum class MailCommandOutcome {
    notMine,           // none of the mail commands: nothing was done
    done,              // the command ran
    expectationFailed, // an `expect header` did not hold (recorded in the transcript)
};

// Runs `sender ADDRESS`, `smtp HOST:PORT`, `to ADDRESS...`, `cc ADDRESS...`, `show sent`, `expect header NAME VALUE`
// and `receive FILE|sent`. Raises std::runtime_error when the command cannot run.
MailCommandOutcome runMailScenarioCommand(sim::Machine& machine, OfficeHost* host, const ScenarioCommand& command);

// The result word of a send: "cancelled" when a handler stopped it, "undelivered" when the SMTP server did not take
// the message, else "sent".
std::string mailSendResult(sim::Machine& machine, bool sent);

} // namespace mkw::host
