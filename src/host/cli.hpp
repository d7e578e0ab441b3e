#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace mkw::host {

// markwarden-host's command line:
//   register LIB --profile DIR        DllRegisterServer of LIB into the profile's registry
//   unregister LIB --profile DIR      DllUnregisterServer of LIB
//   run SCENARIO [--profile DIR] [--json]   plays a scenario (in a fresh temporary profile without --profile)
//   demo [--json]                     plays the demo scenario in a fresh temporary profile
// Returns the exit code: 0 success, 1 a failed run, 2 a usage error.
int runHostCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The add-in library beside the running program.
std::filesystem::path defaultAddInLibrary();

} // namespace mkw::host
