#include "json/held_entry.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mkw::json {

namespace {

constexpr int open_folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// The program's entries hold a few levels (a profile's working folders); a deeper tree is not one it made.
constexpr int max_depth = 16;

bool same_entry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the entry `name` of an open folder with everything below it, by names relative to their open folder and
// entering a folder only through O_NOFOLLOW.
void remove_entry(int folder, const std::string& name, int depth)
{
    if (::unlinkat(folder, name.c_str(), 0) == 0 || errno != EISDIR || depth == max_depth) return;
    const open_entry sub(::openat(folder, name.c_str(), open_folder_flags | O_NOFOLLOW));
    if (!sub) return;
    for (const std::string& inner : names_in(sub.fd()))
        remove_entry(sub.fd(), inner, depth + 1);
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

} // namespace

open_entry::~open_entry()
{
    if (fd_ >= 0) ::close(fd_);
}

open_entry::open_entry(open_entry&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

open_entry& open_entry::operator=(open_entry&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

open_entry open_folder(const std::filesystem::path& folder, bool follow_link)
{
    const std::filesystem::path path = folder.has_filename() ? folder : folder.parent_path();
    return open_entry(::open(path.empty() ? "." : path.c_str(), open_folder_flags | (follow_link ? 0 : O_NOFOLLOW)));
}

bool hold_made(int folder, const std::string& name, int made, hold how)
{
    if (::flock(made, (how == hold::alone ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    return still_named(folder, name, made);
}

open_entry take_left_behind(int folder, const std::string& name, bool is_folder)
{
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid() ||
        (is_folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))) {
        return open_entry();
    }
    // Non-blocking, so that a file put in its place meanwhile (a FIFO) cannot hold the sweep.
    open_entry entry(::openat(folder, name.c_str(),
                              (is_folder ? open_folder_flags : O_RDONLY | O_CLOEXEC | O_NONBLOCK) | O_NOFOLLOW));
    if (!entry || ::flock(entry.fd(), LOCK_EX | LOCK_NB) != 0 || !still_named(folder, name, entry.fd()))
        return open_entry();
    return entry;
}

bool still_named(int folder, const std::string& name, int entry)
{
    struct stat named {};
    struct stat open {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(entry, &open) == 0 &&
           same_entry(named, open);
}

void remove_held(int folder, const std::string& name, int entry) noexcept
{
    if (!still_named(folder, name, entry)) return;
    struct stat st {};
    if (::fstat(entry, &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(folder, name.c_str(), 0);
        return;
    }
    for (const std::string& inner : names_in(entry))
        remove_entry(entry, inner, 1);
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

std::vector<std::string> names_in(int folder)
{
    std::vector<std::string> names;
    const int own = ::dup(folder);
    if (own < 0) return names;
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
        ::close(own);
        return names;
    }
    // Read from the start, whatever an earlier reader of the same folder left.
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace mkw::json
