/*
 * Parses markwarden-host's command line with CLI11 into one shared CommandLine and dispatches to
 * registration, scenario play or the demo. Before parsing, the arguments are reordered so that
 * options given ahead of the command follow it, and then reversed because CLI11's vector parse
 * takes its arguments last first. Help and version output return through app.exit, and any parse
 * error returns kExitUsage.
 */
#include "host/cli.hpp"

#include "host/host_program.hpp"
#include "host/program_files.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>

namespace mkw::host {

namespace {

// Set on the app and on each subcommand, so every help page shows it.
constexpr const char* kFooter = "Options may stand before the command or after it and its arguments.\n"
                                "Exit status: 0 success; 1 a failed expectation, an unanswered scripted dialog or a "
                                "command that could not run;\n2 a usage error, a file that cannot be read, a "
                                "profile that cannot be opened or output that cannot be written.";

// An empty name names no folder: the current one would stand in for it.
std::string namesAFolder(const std::string& profile)
{
    // CLI11 treats an empty string from a check as valid and any other string as the error
    // message.
    return profile.empty() ? "an empty profile name names no folder" : "";
}

// The reader takes a command's options after the command's name: options given before it move behind it.
std::vector<std::string> optionsAfterTheCommand(std::vector<std::string> arguments)
{
    std::vector<std::string> leading;
    auto next = arguments.begin();
    // Collects the options before the command; --help and --version end the scan so they keep
    // their place. For example, ["--profile","p","register","lib.so"] becomes
    // ["register","lib.so","--profile","p"].
    while (next != arguments.end() && next->starts_with("--") && *next != "--help" && *next != "--version") {
        // Only --profile takes a value. --json is a flag, so only its name moves.
        const bool takesValue = *next == "--profile";
        leading.push_back(*next++);
        if (takesValue && next != arguments.end()) leading.push_back(*next++);
    }
    if (next == arguments.end()) return arguments; // no command: the options stay for the reader to judge
    arguments.erase(arguments.begin(), next);
    arguments.insert(arguments.end(), leading.begin(), leading.end());
    return arguments;
}

// Shared by all subcommands; fields that the parsed command does not use keep their defaults.
struct CommandLine {
    std::string library;
    std::string scenario;
    std::string profile;
    bool json = false;
};

CLI::App* addRegistration(CLI::App& app, const char* name, const char* description, CommandLine& line)
{
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("LIB", line.library, "the add-in library, e.g. libmarkwarden.so")->required();
    // Required for register and unregister, unlike run's optional --profile.
    command->add_option("--profile", line.profile, "the profile folder whose registry is changed")
        ->type_name("DIR")
        ->check(namesAFolder)
        ->required();
    command->footer(kFooter);
    return command;
}

CLI::Option* addJson(CLI::App& command, CommandLine& line)
{
    return command.add_flag("--json", line.json, "write the transcript as JSON lines instead of plain text");
}

} // namespace

int runHostCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    CLI::App app("Plays an office host with a scripted user: registers the add-in library in a profile and plays "
                 "scenario files (see docs/scenarios.md).",
                 "markwarden-host");
    app.set_version_flag("--version", std::string("markwarden-host ") + MKW_VERSION);
    // Exactly one subcommand must be given.
    app.require_subcommand(1);
    app.footer(kFooter);
    CommandLine line;
    CLI::App* registration = addRegistration(app, "register", "DllRegisterServer of LIB into the profile", line);
    CLI::App* unregistration = addRegistration(app, "unregister", "DllUnregisterServer of LIB", line);
    CLI::App* run = app.add_subcommand("run", "play a scenario file, in a fresh temporary profile without --profile");
    run->add_option("SCENARIO", line.scenario, "the scenario file")->required();
    run->add_option("--profile", line.profile, "play in this profile folder (made when missing) and keep it")
        ->type_name("DIR")
        ->check(namesAFolder);
    addJson(*run, line);
    run->footer(kFooter);
    CLI::App* demo = app.add_subcommand("demo", "play the demo scenario in a fresh temporary profile");
    addJson(*demo, line);
    demo->footer(kFooter);

    std::vector<std::string> reversed = optionsAfterTheCommand(arguments);
    std::reverse(reversed.begin(), reversed.end()); // the reader takes the arguments last first
    try {
        app.parse(reversed);
    } catch (const CLI::Success& e) { // --help or --version
        // Prints help or the version to out and returns CLI11's exit code for it.
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        // CLI11's own code is discarded, so every parse error maps to the usage status.
        app.exit(e, out, err);
        return kExitUsage;
    }

    // An empty string here can only mean the option was absent, since namesAFolder rejects an
    // empty value.
    const std::optional<std::filesystem::path> profile =
        line.profile.empty() ? std::nullopt : std::optional<std::filesystem::path>(line.profile);
    if (registration->parsed() || unregistration->parsed())
        return registerLibrary(line.library, line.profile, registration->parsed(), out, err);
    if (run->parsed()) return playScenario(line.scenario, {profile, line.json}, out, err);
    // Reaching this point means demo was the command, since exactly one subcommand had to parse.
    std::filesystem::path demoScenario;
    try {
        demoScenario = findDemoScenario(demoScenarioPlaces(programFolder()));
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kExitUsage;
    }
    // The demo always plays in a fresh temporary profile.
    return playScenario(demoScenario, {std::nullopt, line.json}, out, err);
}

} // namespace mkw::host
