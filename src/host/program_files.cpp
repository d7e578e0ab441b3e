/*
 * Finds files relative to the running program's folder, which is read from /proc/self/exe, using
 * the relative folders MKW_INSTALLED_LIBRARIES and MKW_INSTALLED_DATA and the source path
 * MKW_SOURCE_EXAMPLES.
 */
#include "host/program_files.hpp"

#include "host/addin_library.hpp"

namespace mkw::host {

namespace {

bool isFile(const std::filesystem::path& file)
{
    // An error, such as a missing file or denied access, counts as not a file instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

} // namespace

std::filesystem::path programFolder()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable link gives an empty folder, so the paths built from it become relative to the
    // current directory.
    return error ? std::filesystem::path() : program.parent_path();
}

std::filesystem::path defaultAddInLibrary(const std::filesystem::path& programFolder)
{
    const std::filesystem::path beside = programFolder / "libmarkwarden.so";
    const std::filesystem::path installed = programFolder / MKW_INSTALLED_LIBRARIES / "libmarkwarden.so";
    // The installed path is chosen only when nothing is beside the program and the installed file
    // exists.
    return !isFile(beside) && isFile(installed) ? installed.lexically_normal() : beside;
}

std::vector<std::filesystem::path> demoScenarioPlaces(const std::filesystem::path& programFolder)
{
    return {(programFolder / MKW_INSTALLED_DATA / "examples" / "demo.scenario").lexically_normal(),
            std::filesystem::path(MKW_SOURCE_EXAMPLES) / "demo.scenario"};
}

std::filesystem::path findDemoScenario(const std::vector<std::filesystem::path>& places)
{
    std::string looked;
    for (const std::filesystem::path& place : places) {
        if (isFile(place)) return place;
        // The places are joined with ", ", for example "a, b".
        looked += (looked.empty() ? "" : ", ") + place.string();
    }
    throw HostError("cannot find the demo scenario; looked for " + looked);
}

} // namespace mkw::host
