#include "sim/profile.hpp"

#include "json/temporary_file.hpp"
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mkw::sim {
namespace {

namespace fs = std::filesystem;

// A temporary profile's name in the system's temporary folder: the prefix and six letters or digits.
constexpr std::string_view kTemporaryProfilePrefix = "mkw-profile-";

fs::path makeTemporaryFolder(std::string_view prefix)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

// Removes the temporary profiles of the user's whose runs are gone (killed: a run removes its own when it ends
// otherwise). A run holds its profile's folder for as long as it lives, and holds the temporary folder while it makes
// its profile, so a sweep, which takes the temporary folder alone, never takes a live run's profile.
void sweepTemporaryProfiles(const fs::path& temporary) noexcept
{
    json::FolderLock folder(temporary, true);
    if (!folder.tryExclusive()) return;
    for (const std::string& name : json::names_in(folder.fd())) {
        struct stat st {};
        if (!name.starts_with(kTemporaryProfilePrefix) ||
            !json::is_unique_part(std::string_view(name).substr(kTemporaryProfilePrefix.size())) ||
            ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            continue;
        }
        json::FolderLock profile(temporary / name, false);
        std::error_code ignored;
        if (profile.tryExclusive()) fs::remove_all(temporary / name, ignored);
    }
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

TemporaryFolder::TemporaryFolder() : path_(makeTemporaryFolder("mkw-")) {}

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
    const fs::path temporary = fs::temp_directory_path();
    sweepTemporaryProfiles(temporary);
    json::FolderLock making(temporary, true);
    making.share();
    auto profile = std::make_unique<Profile>(makeTemporaryFolder(kTemporaryProfilePrefix));
    profile->removeOnExit_ = true;
    profile->held_ = std::make_unique<json::FolderLock>(profile->root_, false);
    profile->held_->share();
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
