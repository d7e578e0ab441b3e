#pragma once
// What the commands of markwarden-host do once their command line is read: register or unregister the add-in
// library in a profile, or play a scenario. Each writes what it did to out and every problem to err, and answers
// with the program's exit status.

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace mkw::host {

// The program's exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1; // failed expectations, unanswered scripted dialogs, a command that could not run
inline constexpr int kExitUsage = 2;  // the command line, a file that cannot be read, a profile that cannot be opened

// DllRegisterServer (or DllUnregisterServer) of the library into the profile's registry.
int registerLibrary(const std::filesystem::path& library, const std::filesystem::path& profile, bool doRegister,
                    std::ostream& out, std::ostream& err);

struct PlayOptions {
    std::optional<std::filesystem::path> profile; // none: a fresh temporary profile, removed afterwards
    bool json = false;                            // the transcript as JSON lines
};

// Plays the scenario file from its own folder, writing the transcript to out as it goes.
int playScenario(const std::filesystem::path& file, const PlayOptions& options, std::ostream& out, std::ostream& err);

} // namespace mkw::host
