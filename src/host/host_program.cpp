#include "host/host_program.hpp"

#include "host/interrupt_cleanup.hpp"
#include "host/program_files.hpp"
#include "host/scenario_runner.hpp"
#include "sim/file_registry.hpp"

#include <ostream>

namespace mkw::host {

namespace {

// A profile that cannot be opened: a file in its place, a damaged registry file, a folder that cannot be made.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::unique_ptr<sim::Machine> makeMachine(const std::optional<std::filesystem::path>& profile)
{
    try {
        if (profile) return std::make_unique<sim::Machine>(std::make_unique<sim::Profile>(*profile));
        return std::make_unique<sim::Machine>();
    } catch (const std::exception& e) {
        throw ProfileError("cannot open the profile " + (profile ? profile->string() : "(temporary)") + ": " +
                           e.what());
    }
}

// Enters a folder for as long as it lives, and goes back to the folder it was started from.
class EnteredFolder {
public:
    EnteredFolder(const std::filesystem::path& folder, std::error_code& error)
        : previous_(std::filesystem::current_path(error))
    {
        if (!error) std::filesystem::current_path(folder, error);
    }
    ~EnteredFolder()
    {
        std::error_code ignored;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    }
    EnteredFolder(const EnteredFolder&) = delete;
    EnteredFolder& operator=(const EnteredFolder&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace

int registerLibrary(const std::filesystem::path& library, const std::filesystem::path& profile, bool doRegister,
                    std::ostream& out, std::ostream& err)
{
    try {
        auto machine = makeMachine(profile);
        sim::ScopedSystem installed(*machine);
        registerServer(*machine, library, doRegister);
        out << (doRegister ? "registered " : "unregistered ") << library.string() << " in " << profile.string() << "\n";
        return kExitSuccess;
    } catch (const ProfileError& e) {
        err << e.what() << "\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kExitFailed;
    }
}

int playScenario(const std::filesystem::path& file, const PlayOptions& options, std::ostream& out, std::ostream& err)
{
    std::vector<ScenarioCommand> commands;
    try {
        commands = parseScenario(sim::readFileBytes(file));
    } catch (const ScenarioError& e) {
        err << file.string() << ": " << e.what() << "\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kExitUsage;
    }
    // A scenario names its files relative to its own folder, so it plays the same from wherever it is started.
    std::optional<std::filesystem::path> profile = options.profile;
    std::error_code error;
    if (profile) profile = std::filesystem::absolute(*profile, error);
    const EnteredFolder entered(std::filesystem::absolute(file, error).parent_path(), error);
    if (error) {
        err << file.string() << ": cannot enter its folder: " << error.message() << "\n";
        return kExitUsage;
    }
    std::unique_ptr<sim::Machine> machine;
    try {
        machine = makeMachine(profile);
    } catch (const ProfileError& e) {
        err << e.what() << "\n";
        return kExitUsage;
    }
    // A temporary profile goes with the run, also when the run is stopped by a signal.
    std::optional<RemoveOnInterrupt> removeOnInterrupt;
    if (!profile) removeOnInterrupt.emplace(machine->profile().root());
    // Each line is flushed, so that a reader of a running or stopped run sees all that happened so far.
    const auto show = [&](const std::string& line) {
        out << line << std::endl;
        if (!out && removeOnInterrupt) removeOnInterrupt->afterFailedWrite();
    };
    machine->transcript().setListener([&](const sim::Transcript::Entry& entry) {
        show(options.json ? sim::Transcript::formatJson(entry) : sim::Transcript::formatText(entry));
    });
    if (!options.json)
        show("Markwarden host: " + file.filename().string() + " in profile " + machine->profile().root().string());
    int failures;
    std::optional<ScenarioStop> stop;
    {
        sim::ScopedSystem installed(*machine);
        ScenarioRunner runner(*machine, defaultAddInLibrary(programFolder()));
        failures = runner.run(commands);
        stop = runner.stop();
    }
    machine.reset();
    out.flush();
    if (stop) err << file.string() << ": line " << stop->line << ": " << stop->message << "\n";
    if (stop && stop->cause == ScenarioStop::Cause::File) return kExitUsage;
    if (failures) {
        err << file.string() << ": " << failures << " failure(s)\n";
        return kExitFailed;
    }
    return kExitSuccess;
}

} // namespace mkw::host
