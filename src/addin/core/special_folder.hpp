#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace mkw::addin {

// A special folder that the shell cannot resolve, met by an operation that needs it. The operation is refused; the
// message says so.
class SpecialFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The current path of a shell special folder by CSIDL value (CSIDL_APPDATA 26, CSIDL_LOCAL_APPDATA 28,
// CSIDL_PERSONAL 5), or the empty text when the shell cannot resolve it. Never raises.
std::string getSpecialFolder(int csidl);

// The folder for an operation that writes or reads there: raises SpecialFolderError when it cannot be resolved, so
// that nothing is ever read or written relative to the current folder or the root.
std::filesystem::path requireSpecialFolder(int csidl);

// A file in a special folder ("folder + \name"), under the same rule.
std::filesystem::path specialFolderFile(int csidl, const std::string& fileName);

} // namespace mkw::addin
