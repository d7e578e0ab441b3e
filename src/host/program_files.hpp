#pragma once
// The files that come with markwarden-host, found from where the program itself is: in the build tree, the add-in
// library beside it; once installed, the library in PREFIX/lib and the examples in PREFIX/share/markwarden/examples
// beside PREFIX/bin.

#include <filesystem>
#include <vector>

namespace mkw::host {

// The folder of the running program.
std::filesystem::path programFolder();

// The add-in library: beside the program, else in the installed library folder; the place beside the program when
// it is in neither.
std::filesystem::path defaultAddInLibrary(const std::filesystem::path& programFolder);

// Where the demo scenario is looked for, in order: the examples installed with the program, then the source tree
// the program was built from.
std::vector<std::filesystem::path> demoScenarioPlaces(const std::filesystem::path& programFolder);

// The first of the places that holds a file; raises HostError naming every place when none does.
std::filesystem::path findDemoScenario(const std::vector<std::filesystem::path>& places);

} // namespace mkw::host
