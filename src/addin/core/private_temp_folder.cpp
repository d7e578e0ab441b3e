#include "addin/core/private_temp_folder.hpp"

#include "json/temporary_file.hpp"
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mkw::addin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockFile = ".lock";
// Earlier versions made a folder under its name with this mark in front, and moved it to its name once it was locked.
constexpr char kStagingMark = '.';
// A name another operation took at the same moment is drawn again.
constexpr int kAttempts = 100;
// Working folders hold files; a deeper tree is not one of ours and is not descended further.
constexpr int kMaxDepth = 8;

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

[[noreturn]] void fail(const char* what, const fs::path& where, int error)
{
    throw fs::filesystem_error(what, where, std::error_code(error, std::generic_category()));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Removes the entry `name` of an open folder with everything below it. Entries are removed by name relative to
// their open folder and a folder is entered only through O_NOFOLLOW, so no symbolic link is ever followed, even one
// put in place while the removal runs.
void removeEntry(int folder, const std::string& name, int depth)
{
    if (::unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR || depth == kMaxDepth) return;
    const Fd sub(::openat(folder, name.c_str(), kOpenFolder));
    if (sub.get() < 0) return;
    for (const std::string& inner : json::names_in(sub.get()))
        removeEntry(sub.get(), inner, depth + 1);
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

// Removes a folder with everything in it, as removeEntry does.
void removeFolder(const fs::path& path)
{
    {
        const Fd folder(::open(path.c_str(), kOpenFolder));
        if (folder.get() < 0) return;
        for (const std::string& inner : json::names_in(folder.get()))
            removeEntry(folder.get(), inner, 1);
    }
    ::rmdir(path.c_str());
}

bool isFolderName(std::string_view name, const std::string& prefix)
{
    if (name.starts_with(kStagingMark)) name.remove_prefix(1);
    return name.starts_with(prefix) && json::is_unique_part(name.substr(prefix.size()));
}

// Refuses a parent of working folders that could not be opened without following a symbolic link in its place, or
// that is not the user's own.
void requireOwnParent(const json::FolderLock& folder, const fs::path& parent)
{
    if (folder.fd() < 0) {
        struct stat st {};
        if (::lstat(parent.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            fail("the folder for working files is a symbolic link, which the add-in never follows (remove the link)",
                 parent, ELOOP);
        fail("cannot open the folder for working files", parent, folder.error());
    }
    struct stat st {};
    if (::fstat(folder.fd(), &st) != 0) fail("cannot open the folder for working files", parent, errno);
    if (st.st_uid != ::geteuid()) fail("the folder for working files belongs to another user", parent, EPERM);
}

// Removes the folder `name` of the open parent, which the caller holds alone, unless a live operation holds its lock.
void sweepOne(int parent, const std::string& name)
{
    struct stat st {};
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid()) {
        return;
    }
    const Fd folder(::openat(parent, name.c_str(), kOpenFolder));
    if (folder.get() < 0) return;
    const Fd lock(::openat(folder.get(), kLockFile, O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (lock.get() >= 0) {
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return; // its operation lives
    } else if (errno != ENOENT) {
        return; // whether anyone holds it cannot be told
    }
    // Nobody holds it, or it has no lock: a folder is made and locked while its maker holds the parent, so with the
    // parent held here, a folder without a lock was left by a maker that is gone.
    for (const std::string& inner : json::names_in(folder.get()))
        removeEntry(folder.get(), inner, 1);
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Removes the folders of the prefix that no live operation holds from an open parent that the caller holds alone.
void sweepHeld(int parent, const std::string& prefix)
{
    for (const std::string& name : json::names_in(parent))
        if (isFolderName(name, prefix)) sweepOne(parent, name);
}

} // namespace

PrivateTempFolder::PrivateTempFolder(const fs::path& parent, const std::string& prefix)
{
    json::FolderLock folder(parent, false);
    requireOwnParent(folder, parent);
    if (folder.tryExclusive()) sweepHeld(folder.fd(), prefix);
    // Held until the new folder holds its own lock: a sweep never sees it without one.
    folder.share();
    for (int attempt = 1;; ++attempt) {
        const std::string name = prefix + json::unique_part();
        if (::mkdirat(folder.fd(), name.c_str(), 0700) != 0) {
            if (errno == EEXIST && attempt < kAttempts) continue;
            fail("cannot make a working folder", parent, errno);
        }
        const Fd made(::openat(folder.fd(), name.c_str(), kOpenFolder));
        Fd lock(made.get() < 0
                    ? -1
                    : ::openat(made.get(), kLockFile, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX) != 0) {
            const int error = errno;
            removeFolder(parent / name);
            fail("cannot lock a working folder", parent / name, error);
        }
        path_ = parent / name;
        lock_ = lock.release();
        return;
    }
}

PrivateTempFolder::~PrivateTempFolder()
{
    // Still holding the lock, so that no sweep takes the folder half-removed.
    removeFolder(path_);
    ::close(lock_);
}

void PrivateTempFolder::remove(const fs::path& file) noexcept
{
    std::error_code ignored;
    fs::remove(file, ignored);
}

void PrivateTempFolder::sweep(const fs::path& parent, const std::string& prefix) noexcept
{
    try {
        json::FolderLock folder(parent, false);
        requireOwnParent(folder, parent);
        if (folder.tryExclusive()) sweepHeld(folder.fd(), prefix);
    } catch (const fs::filesystem_error&) {
        // Nothing is swept in a folder that working folders are not made in.
    }
}

} // namespace mkw::addin
