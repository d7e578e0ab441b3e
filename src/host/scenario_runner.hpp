#pragma once

#include "host/office_host.hpp"
#include "host/scenario.hpp"
#include "host/scenario_context.hpp"
#include "host/scenario_notices.hpp"
#include "sim/machine.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace mkw::host {

// Why a run ended before its last command: the command's line and what went wrong.
struct ScenarioStop {
    enum class Cause {
        Command,          // the command could not run
        File,             // a file the command names could not be read or written
        UnansweredDialog, // a dialog met no scripted answer (the scripted user has counted it)
    };
    std::size_t line = 0;
    std::string message;
    Cause cause = Cause::Command;
};

// Plays scenario commands against a simulated machine (see docs/scenarios.md). Everything that happens goes to the
// machine's transcript, the lines the add-in writes to its log after each command. A command that cannot be carried
// out and a dialog that meets no scripted answer end the run; a failed expectation and a scripted answer that did not
// fit are counted and the run goes on, and scripted answers left unused at the end count as one failure.
class ScenarioRunner {
public:
    // library: the add-in library that "register" and "unregister" use when the command names none.
    ScenarioRunner(sim::Machine& machine, std::filesystem::path library);
    ~ScenarioRunner();

    // The number of failures: 0 when every command ran and every expectation held.
    int run(const std::vector<ScenarioCommand>& commands);

    OfficeHost* host() { return context_.host.get(); }
    // Set when the last run ended before its last command.
    const std::optional<ScenarioStop>& stop() const { return stop_; }

private:
    ScenarioHandler handlerFor(const ScenarioCommand& command) const;
    // Records the command that ends the run, counting it as a failure unless the scripted user has.
    void stopAt(ScenarioStop stop);
    // The add-in's new log lines as "log" entries.
    void showNewLogLines();

    ScenarioContext context_;
    std::map<std::string, ScenarioHandler> handlers_; // by ScenarioVerb::name
    LogTail addInLog_;
    std::optional<ScenarioStop> stop_;
};

// Registers or unregisters an add-in library in the machine's registry, as a registration tool does: loads it and
// calls its entry point. Raises HostError on failure.
void registerServer(sim::Machine& machine, const std::filesystem::path& library, bool doRegister);

} // namespace mkw::host
