#include "host/cli.hpp"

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

std::unique_ptr<sim::Machine> makeMachine(const Options& options)
{
    if (options.profile) return std::make_unique<sim::Machine>(std::make_unique<sim::Profile>(*options.profile));
    return std::make_unique<sim::Machine>();
}

int playScenario(const std::filesystem::path& file, const Options& options, std::ostream& out, std::ostream& err)
{
    std::vector<ScenarioCommand> commands;
    try {
        commands = parseScenario(sim::readFileBytes(file));
    } catch (const std::exception& e) {
        err << file.string() << ": " << e.what() << "\n";
        return 2;
    }
    auto machine = makeMachine(options);
    sim::ScopedSystem installed(*machine);
    machine->transcript().setListener([&](const sim::Transcript::Entry& entry) {
        out << (options.json ? sim::Transcript::formatJson(entry) : sim::Transcript::formatText(entry)) << "\n";
    });
    if (!options.json)
        out << "Markwarden host: " << file.filename().string() << " in profile " << machine->profile().root().string()
            << "\n";
    int failures;
    {
        ScenarioRunner runner(*machine, defaultAddInLibrary());
        failures = runner.run(commands);
    }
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
            sim::Machine machine(std::make_unique<sim::Profile>(*options->profile));
            sim::ScopedSystem installed(machine);
            registerServer(machine, options->positional[1], command == "register");
            out << command << "ed " << options->positional[1] << " in " << options->profile->string() << "\n";
            return 0;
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
