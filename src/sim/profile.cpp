#include "sim/profile.hpp"

#include "json/temporary_file.hpp"
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace mkw::sim {
namespace {

std::filesystem::path makeTemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "mkw-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

// The folders of the profile the hosts write files into through temporary files (the registry's, a message's, a
// document's), so what a host killed meanwhile left is swept when the profile is opened.
constexpr const char* kHostFolders[] = {"", "Documents", "Outbox"};

std::filesystem::path prepared(const std::filesystem::path& root)
{
    for (const char* folder : {"AppData/Roaming", "AppData/Local", "Documents", "Outbox", "Sent"})
        std::filesystem::create_directories(root / folder);
    for (const char* folder : kHostFolders)
        json::sweep_temporary_files(root / folder);
    return root;
}

} // namespace

TemporaryFolder::TemporaryFolder() : path_(makeTemporaryFolder()) {}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Profile::Profile(std::filesystem::path root) : root_(prepared(root)), registry_(root_ / "registry.txt")
{
    if (!std::filesystem::exists(registry_.file())) registry_.save();
}

Profile::~Profile()
{
    if (removeOnExit_) {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
}

std::unique_ptr<Profile> Profile::createTemporary()
{
    auto profile = std::make_unique<Profile>(makeTemporaryFolder());
    profile->removeOnExit_ = true;
    return profile;
}

std::optional<std::filesystem::path> Profile::folderPath(int csidl) const
{
    if (unresolvable_.count(csidl)) return std::nullopt;
    switch (csidl) {
    case platform::CSIDL_APPDATA:
        return root_ / "AppData" / "Roaming";
    case platform::CSIDL_LOCAL_APPDATA:
        return root_ / "AppData" / "Local";
    case platform::CSIDL_PERSONAL:
        return root_ / "Documents";
    default:
        return std::nullopt;
    }
}

void Profile::setFolderResolvable(int csidl, bool resolvable)
{
    if (resolvable)
        unresolvable_.erase(csidl);
    else
        unresolvable_.insert(csidl);
}

} // namespace mkw::sim
