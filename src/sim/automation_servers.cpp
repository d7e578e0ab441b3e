/*
 * Maps a ProgID, matched ignoring case, to its server's application factory; each created instance
 * shares the machine's log, which counts instances and carries the transcript.
 */
#include "sim/automation_servers.hpp"

#include <array>

namespace mkw::sim {

namespace {

struct Server {
    const char* progId;
    std::shared_ptr<platform::AutomationObject> (*newApplication)(std::shared_ptr<AutomationInstance>);
};
constexpr std::array<Server, 3> kServers{{
    {"Word.Application", newWordApplication},
    {"Excel.Application", newExcelApplication},
    {"PowerPoint.Application", newPowerPointApplication},
}};

} // namespace

AutomationServers::AutomationServers(Transcript& transcript) : log_(std::make_shared<AutomationLog>())
{
    log_->transcript = &transcript;
}

// Objects a caller still holds may outlive the machine; they then record nothing.
AutomationServers::~AutomationServers()
{
    // Instances keep the log alive, not the machine, so nulling the pointer turns their later
    // records into no-ops.
    log_->transcript = nullptr;
}

std::shared_ptr<platform::AutomationObject> AutomationServers::createObject(const std::string& progId)
{
    for (const Server& server : kServers)
        if (text::equalsIgnoringAsciiCase(server.progId, progId))
            return server.newApplication(std::make_shared<AutomationInstance>(log_, server.progId));
    throw platform::ComError(platform::CO_E_CLASSSTRING, "Invalid class string: " + progId);
}

} // namespace mkw::sim
