#include "addin/core/private_temp_folder.hpp"

#include "json/unique_name.hpp"
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mkw::addin {

namespace fs = std::filesystem;

namespace {

// The lock file inside each folder of the earlier form, which earlier versions held for as long as its operation
// lived.
constexpr const char* kEarlierLockFile = ".lock";
// Even earlier versions made a folder under its name with this mark in front, and moved it to its name once it was
// locked.
constexpr char kStagingMark = '.';
// A name another operation took at the same moment, or a sweep took while it was made, is drawn again.
constexpr int kAttempts = 100;

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

[[noreturn]] void fail(const char* what, const fs::path& where, int error)
{
    throw fs::filesystem_error(what, where, std::error_code(error, std::generic_category()));
}

bool isFolderName(std::string_view name, const std::string& prefix)
{
    return name.starts_with(prefix) && json::is_unique_part(name.substr(prefix.size()));
}

bool isEarlierFolderName(std::string_view name, const std::string& prefix)
{
    if (name.starts_with(kStagingMark)) name.remove_prefix(1);
    return name.starts_with(prefix) && json::is_earlier_unique_part(name.substr(prefix.size()));
}

// The parent of working folders, opened without following a symbolic link in its place; refused when it is one, or
// when it is not the user's own.
json::open_entry openOwnParent(const fs::path& parent)
{
    json::open_entry folder = json::open_folder(parent, false);
    if (!folder) {
        const int error = errno;
        struct stat st {};
        if (::lstat(parent.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            fail("the folder for working files is a symbolic link, which the add-in never follows (remove the link)",
                 parent, ELOOP);
        fail("cannot open the folder for working files", parent, error);
    }
    struct stat st {};
    if (::fstat(folder.fd(), &st) != 0) fail("cannot open the folder for working files", parent, errno);
    if (st.st_uid != ::geteuid()) fail("the folder for working files belongs to another user", parent, EPERM);
    return folder;
}

// Removes a folder of the earlier form when it is the user's, holds its lock file and nobody holds that.
void sweepEarlier(int parent, const std::string& name)
{
    const json::open_entry folder = json::take_left_behind(parent, name, true);
    if (!folder) return;
    const json::open_entry lock(::openat(folder.fd(), kEarlierLockFile, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (lock && ::flock(lock.fd(), LOCK_EX | LOCK_NB) == 0) json::remove_held(parent, name, folder.fd());
}

// Removes the folders of the prefix that no live operation holds from an open parent.
void sweepOpen(int parent, const std::string& prefix)
{
    for (const std::string& name : json::names_in(parent)) {
        if (isFolderName(name, prefix)) {
            const json::open_entry taken = json::take_left_behind(parent, name, true);
            if (taken) json::remove_held(parent, name, taken.fd());
        } else if (isEarlierFolderName(name, prefix)) {
            sweepEarlier(parent, name);
        }
    }
}

} // namespace

PrivateTempFolder::PrivateTempFolder(const fs::path& parent, const std::string& prefix) : parent_(openOwnParent(parent))
{
    sweepOpen(parent_.fd(), prefix);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const std::string name = prefix + json::unique_part();
        if (::mkdirat(parent_.fd(), name.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            fail("cannot make a working folder", parent, errno);
        }
        json::open_entry made(::openat(parent_.fd(), name.c_str(), kOpenFolder));
        if (!made && errno != ENOENT) fail("cannot open a working folder", parent / name, errno);
        // A sweep took it before it was held (and removes it): another name.
        if (!made || !json::hold_made(parent_.fd(), name, made.fd())) continue;
        path_ = parent / name;
        folder_ = std::move(made);
        return;
    }
    fail("cannot hold a working folder", parent, EAGAIN);
}

PrivateTempFolder::~PrivateTempFolder()
{
    // Still held, so that no sweep takes the folder half-removed.
    json::remove_held(parent_.fd(), path_.filename().string(), folder_.fd());
}

void PrivateTempFolder::remove(const fs::path& file) noexcept
{
    std::error_code ignored;
    fs::remove(file, ignored);
}

void PrivateTempFolder::sweep(const fs::path& parent, const std::string& prefix) noexcept
{
    try {
        sweepOpen(openOwnParent(parent).fd(), prefix);
    } catch (const fs::filesystem_error&) {
        // Nothing is swept in a folder that working folders are not made in.
    }
}

} // namespace mkw::addin
