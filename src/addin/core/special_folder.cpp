/*
 * Resolves shell special folders by CSIDL through the platform's shell folders. getSpecialFolder
 * turns every failure into empty text, and requireSpecialFolder and specialFolderFile turn that
 * empty text into a SpecialFolderError whose message names the folder in words.
 */
#include "addin/core/special_folder.hpp"

#include "platform/system.hpp"

namespace mkw::addin {

namespace {

std::string folderName(int csidl)
{
    switch (csidl) {
    case platform::CSIDL_APPDATA:
        return "application data folder";
    case platform::CSIDL_LOCAL_APPDATA:
        return "local application data folder";
    case platform::CSIDL_PERSONAL:
        return "documents folder";
    default:
        // A value without a name is shown by number; for example, 35 gives "special folder 35".
        return "special folder " + std::to_string(csidl);
    }
}

} // namespace

std::string getSpecialFolder(int csidl)
{
    try {
        if (auto folder = platform::system().shellFolders().folderPath(csidl)) return folder->string();
    } catch (...) {
    }
    // Reached both when the shell has no path and when the lookup raised.
    return {};
}

std::filesystem::path requireSpecialFolder(int csidl)
{
    std::string folder = getSpecialFolder(csidl);
    // An empty result is refused, so a caller never joins a file name onto a relative path.
    if (folder.empty())
        throw SpecialFolderError("ERROR: The " + folderName(csidl) +
                                 " cannot be found, so Markwarden cannot use its files there (please contact your "
                                 "administrator).");
    return folder;
}

std::filesystem::path specialFolderFile(int csidl, const std::string& fileName)
{
    return requireSpecialFolder(csidl) / fileName;
}

} // namespace mkw::addin
