#include "sim/profile.hpp"

#include "sim/mail_outbox.hpp"

#include "json/temporary_file.hpp"
#include "json/unique_name.hpp"
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mkw::sim {
namespace {

namespace fs = std::filesystem;

// A temporary profile's name in the system's temporary folder: the prefix and a unique part.
constexpr std::string_view kTemporaryProfilePrefix = "mkw-profile-";
// The file inside a temporary profile that marks it as one: only a folder that holds it is ever removed.
constexpr const char* kTemporaryMark = ".mkw-temporary-profile";
// A name another run took at the same moment, or a sweep took while it was made, is drawn again.
constexpr int kAttempts = 100;

fs::path makeTemporaryFolder(std::string_view prefix)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

bool isMarked(int profile)
{
    struct stat st {};
    return ::fstatat(profile, kTemporaryMark, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// Removes the temporary profiles of the user's whose runs are gone (killed: a run removes its own when it ends
// otherwise). A run holds its profile for as long as it lives, so a sweep never takes a live run's. An empty folder
// of the form is a profile whose making a sweep cut short.
void sweepTemporaryProfiles(const fs::path& temporary) noexcept
{
    const json::open_entry folder = json::open_folder(temporary, true);
    if (!folder) return;
    for (const std::string& name : json::names_in(folder.fd())) {
        if (!name.starts_with(kTemporaryProfilePrefix) ||
            !json::is_unique_part(std::string_view(name).substr(kTemporaryProfilePrefix.size()))) {
            continue;
        }
        const json::open_entry taken = json::take_left_behind(folder.fd(), name, true);
        if (!taken) continue;
        if (isMarked(taken.fd()))
            json::remove_held(folder.fd(), name, taken.fd());
        else if (json::names_in(taken.fd()).empty())
            ::unlinkat(folder.fd(), name.c_str(), AT_REMOVEDIR);
    }
}

// Makes the folder of a new temporary profile, marked and held.
std::pair<fs::path, json::open_entry> makeTemporaryProfile(const fs::path& temporary)
{
    const json::open_entry folder = json::open_folder(temporary, true);
    if (!folder) throw std::system_error(errno, std::generic_category(), "cannot open " + temporary.string());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string name = std::string(kTemporaryProfilePrefix) + json::unique_part();
        if (::mkdirat(folder.fd(), name.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            throw std::system_error(errno, std::generic_category(), "cannot create a temporary profile");
        }
        json::open_entry made(::openat(folder.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!made || !json::hold_made(folder.fd(), name, made.fd(), json::hold::shared)) continue;
        const json::open_entry mark(
            ::openat(made.fd(), kTemporaryMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!mark) throw std::system_error(errno, std::generic_category(), "cannot create a temporary profile");
        return {temporary / name, std::move(made)};
    }
    throw std::runtime_error("cannot create a temporary profile: every name drawn was taken");
}

// A folder opened as a profile of its own is the user's to keep: when it is a temporary profile, it loses its mark.
// A sweep that holds it is removing it as a killed run's, and it cannot be kept any more.
void keepWhenTemporary(const fs::path& root)
{
    const json::open_entry profile = json::open_folder(root, true);
    if (!profile || !isMarked(profile.fd())) return;
    struct stat st {};
    if (::fstat(profile.fd(), &st) != 0 || st.st_uid != ::geteuid()) return;
    if (::flock(profile.fd(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw std::runtime_error("it is the temporary profile of a run that ended, which another run is removing");
    ::unlinkat(profile.fd(), kTemporaryMark, 0);
}

// The folders of the profile the hosts write files into through temporary files (the registry's, a document's), so
// what a host killed meanwhile left is swept when the profile is opened; the Outbox is swept as a message folder.
constexpr const char* kHostFolders[] = {"", "Documents"};

std::filesystem::path prepared(const std::filesystem::path& root)
{
    for (const char* folder : {"AppData/Roaming", "AppData/Local", "Documents", "Outbox", "Sent"})
        std::filesystem::create_directories(root / folder);
    // The folder named as the profile is the one its user meant, wherever a link in its place leads; inside it, no
    // sweep follows a link.
    const fs::path resolved = fs::canonical(root);
    for (const char* folder : kHostFolders)
        json::sweep_temporary_files(resolved / folder);
    mail::sweepMessageFolder(resolved / "Outbox");
    return root;
}

std::filesystem::path openedAsItsOwn(const std::filesystem::path& root)
{
    keepWhenTemporary(root);
    return prepared(root);
}

} // namespace

TemporaryFolder::TemporaryFolder() : path_(makeTemporaryFolder("mkw-")) {}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Profile::Profile(std::filesystem::path root) : root_(openedAsItsOwn(root)), registry_(root_ / "registry.txt")
{
    if (!std::filesystem::exists(registry_.file())) registry_.save();
}

Profile::Profile(std::filesystem::path root, json::open_entry held)
    : root_(prepared(root)), registry_(root_ / "registry.txt"), held_(std::move(held))
{
    if (!std::filesystem::exists(registry_.file())) registry_.save();
}

Profile::~Profile()
{
    // Only when no other run holds it (one that opened it as its own profile and keeps it).
    if (held_ && ::flock(held_.fd(), LOCK_EX | LOCK_NB) == 0) removeTemporary(root_);
}

std::unique_ptr<Profile> Profile::createTemporary()
{
    const fs::path temporary = fs::temp_directory_path();
    sweepTemporaryProfiles(temporary);
    auto [root, held] = makeTemporaryProfile(temporary);
    try {
        return std::unique_ptr<Profile>(new Profile(root, std::move(held)));
    } catch (...) {
        removeTemporary(root);
        throw;
    }
}

void Profile::removeTemporary(const std::filesystem::path& root) noexcept
{
    const json::open_entry profile = json::open_folder(root, false);
    if (!profile || !isMarked(profile.fd())) return;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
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
