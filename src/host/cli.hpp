#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mkw::host {

// markwarden-host's command line (the arguments after the program's name):
//   register LIB --profile DIR          DllRegisterServer of LIB into the profile's registry
//   unregister LIB --profile DIR        DllUnregisterServer of LIB
//   run SCENARIO [--profile DIR] [--json]   plays a scenario (in a fresh temporary profile without --profile)
//   demo [--json]                       plays the demo scenario in a fresh temporary profile
//   --help (also after a command), --version
// Options may stand before the command as well as after it and its arguments. Help and the version go to out;
// returns the exit status (see host_program.hpp): 0 success, 1 a failed run, 2 a usage or file error.
int runHostCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace mkw::host
