#include "host/cli.hpp"

#include "host/interrupt_cleanup.hpp"
#include "host/scenario_runner.hpp"
#include "sim/file_registry.hpp"

#include <ostream>
#include <unistd.h>

namespace mkw::host {

namespace {

constexpr const char* kUsage = "usage: markwarden-host register LIB --profile DIR\n"
                               "       markwarden-host unregister LIB --profile DIR\n"
                               "       markwarden-host run SCENARIO [--profile DIR] [--json]\n"
                               "       markwarden-host demo [--json]\n";

struct Options {
    std::vector<std::string> positional;
    std::optional<std::filesystem::path> profile;
    bool json = false;
};

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::ostream& err)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--json") {
            options.json = true;
        } else if (argument == "--profile") {
            if (i + 1 >= arguments.size()) {
                err << "--profile needs a folder\n";
                return std::nullopt;
            }
            options.profile = arguments[++i];
        } else if (argument.starts_with("--")) {
            err << "unknown option " << argument << "\n";
            return std::nullopt;
        } else {
            options.positional.push_back(argument);
        }
    }
    return options;
}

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

int playScenario(const std::filesystem::path& file, const Options& options, std::ostream& out, std::ostream& err)
{
    std::vector<ScenarioCommand> commands;
    try {
        commands = parseScenario(sim::readFileBytes(file));
    } catch (const ScenarioError& e) {
        err << file.string() << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 2;
    }
    // A scenario names its files relative to its own folder, so it plays the same from wherever it is started.
    Options played = options;
    std::error_code error;
    if (played.profile) played.profile = std::filesystem::absolute(*played.profile, error);
    std::filesystem::current_path(std::filesystem::absolute(file, error).parent_path(), error);
    if (error) {
        err << file.string() << ": cannot enter its folder: " << error.message() << "\n";
        return 2;
    }
    std::unique_ptr<sim::Machine> machine;
    try {
        machine = makeMachine(played.profile);
    } catch (const ProfileError& e) {
        err << e.what() << "\n";
        return 2;
    }
    // A temporary profile goes with the run, also when the run is stopped by a signal.
    std::optional<RemoveOnInterrupt> removeOnInterrupt;
    if (!played.profile) removeOnInterrupt.emplace(machine->profile().root());
    machine->transcript().setListener([&](const sim::Transcript::Entry& entry) {
        // Each entry is flushed, so that a reader of a running or stopped run sees all that happened so far.
        out << (options.json ? sim::Transcript::formatJson(entry) : sim::Transcript::formatText(entry)) << std::endl;
    });
    if (!options.json)
        out << "Markwarden host: " << file.filename().string() << " in profile " << machine->profile().root().string()
            << std::endl;
    int failures;
    {
        sim::ScopedSystem installed(*machine);
        ScenarioRunner runner(*machine, defaultAddInLibrary());
        failures = runner.run(commands);
    }
    machine.reset();
    out.flush();
    if (failures) {
        err << file.string() << ": " << failures << " failure(s)\n";
        return 1;
    }
    return 0;
}

} // namespace

std::filesystem::path defaultAddInLibrary()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "libmarkwarden.so";
    return program.parent_path() / "libmarkwarden.so";
}

int runHostCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    auto options = parseOptions(arguments, err);
    if (!options || options->positional.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& command = options->positional[0];
    const std::size_t count = options->positional.size();
    if (command == "register" || command == "unregister") {
        if (count != 2 || !options->profile) {
            err << kUsage;
            return 2;
        }
        try {
            auto machine = makeMachine(options->profile);
            sim::ScopedSystem installed(*machine);
            registerServer(*machine, options->positional[1], command == "register");
            out << command << "ed " << options->positional[1] << " in " << options->profile->string() << "\n";
            return 0;
        } catch (const ProfileError& e) {
            err << e.what() << "\n";
            return 2;
        } catch (const std::exception& e) {
            err << e.what() << "\n";
            return 1;
        }
    }
    if (command == "run" && count == 2) return playScenario(options->positional[1], *options, out, err);
    if (command == "demo" && count == 1 && !options->profile)
        return playScenario(MKW_DEMO_SCENARIO, *options, out, err);
    err << kUsage;
    return 2;
}

} // namespace mkw::host
