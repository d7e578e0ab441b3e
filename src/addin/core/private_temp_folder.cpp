#include "addin/core/private_temp_folder.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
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
constexpr std::size_t kUniqueLength = 6; // what mkdtemp puts in place of "XXXXXX"
// A folder is made under its name with this mark in front, and moved to its name once it is locked.
constexpr const char* kStagingMark = ".";
// The unique part of a name another operation already holds is tried again.
constexpr int kAttempts = 8;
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

// The names in an open folder, other than "." and "..".
std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    const int own = ::dup(folder);
    if (own < 0) return names;
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
        ::close(own);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Removes the entry `name` of an open folder with everything below it. Entries are removed by name relative to
// their open folder and a folder is entered only through O_NOFOLLOW, so no symbolic link is ever followed, even one
// put in place while the removal runs.
void removeEntry(int folder, const std::string& name, int depth)
{
    if (::unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR || depth == kMaxDepth) return;
    const Fd sub(::openat(folder, name.c_str(), kOpenFolder));
    if (sub.get() < 0) return;
    for (const std::string& inner : namesIn(sub.get()))
        removeEntry(sub.get(), inner, depth + 1);
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

// Removes a folder with everything in it, as removeEntry does.
void removeFolder(const fs::path& path)
{
    {
        const Fd folder(::open(path.c_str(), kOpenFolder));
        if (folder.get() < 0) return;
        for (const std::string& inner : namesIn(folder.get()))
            removeEntry(folder.get(), inner, 1);
    }
    ::rmdir(path.c_str());
}

bool isFolderName(const std::string& name, const std::string& prefix)
{
    return name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Removes the folder `name` of the open parent unless a live operation holds its lock.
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
    // Nobody holds it, or it has no lock: a folder gets its name only once it is locked, so a folder without a lock
    // was left by an older version.
    for (const std::string& inner : namesIn(folder.get()))
        removeEntry(folder.get(), inner, 1);
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

} // namespace

PrivateTempFolder::PrivateTempFolder(const fs::path& parent, const std::string& prefix)
{
    sweep(parent, prefix);
    for (int attempt = 1;; ++attempt) {
        // mkdtemp picks a name no other operation or user holds and makes the folder with mode 0700 in one step. It
        // is made and locked under its hidden staging name, then moved to its own: a sweep in another process never
        // sees one of its folders without the lock.
        std::string staging = (parent / (kStagingMark + prefix + std::string(kUniqueLength, 'X'))).string();
        if (::mkdtemp(staging.data()) == nullptr) fail("cannot make a working folder", parent, errno);
        Fd lock(
            ::open((fs::path(staging) / kLockFile).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX) != 0) {
            const int error = errno;
            removeFolder(staging);
            fail("cannot lock a working folder", staging, error);
        }
        const fs::path made = parent / fs::path(staging).filename().string().substr(1);
        if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, made.c_str(), RENAME_NOREPLACE) == 0) {
            path_ = made;
            lock_ = lock.release();
            return;
        }
        // Another operation took that name after its staging folder was moved away from the same unique part.
        const int error = errno;
        removeFolder(staging);
        if (error != EEXIST || attempt == kAttempts) fail("cannot make a working folder", made, error);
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
    const Fd folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return;
    for (const std::string& name : namesIn(folder.get()))
        if (isFolderName(name, prefix)) sweepOne(folder.get(), name);
}

} // namespace mkw::addin
