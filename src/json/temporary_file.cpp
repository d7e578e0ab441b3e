/*
 * Makes, writes and places temporary files, and sweeps abandoned ones. The constructor opens the
 * folder, sweeps it, then draws names until one is created exclusively and hold_made accepts it.
 * The held entry keeps the file's lock, while a duplicate descriptor is the one written. write or
 * close ends writing, renameOver moves the file into place, and the destructor unlinks the name
 * unless it was moved.
 */
#include "json/temporary_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mkw::json {

namespace {

// A name another maker took at the same moment, or a sweep took while it was made, is drawn again.
constexpr int attempts = 100;
// Files are created with at most owner read and write; any wider mode is granted only after the
// lock is held.
constexpr mode_t owner_only = 0600;

bool is_temporary_name(std::string_view name, std::span<const std::string_view> earlier_prefixes)
{
    // A current-form name still needs a well-formed unique part after the prefix; a name with an
    // earlier prefix is checked against the earlier form instead.
    if (name.starts_with(temporary_prefix) && is_unique_part(name.substr(temporary_prefix.size()))) return true;
    return std::any_of(earlier_prefixes.begin(), earlier_prefixes.end(), [&](std::string_view prefix) {
        return name.starts_with(prefix) && is_earlier_unique_part(name.substr(prefix.size()));
    });
}

// The process's file-creation mask, read without changing it (other threads may be making files); the narrowest
// mask when it cannot be read.
mode_t creation_mask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    // As a mask, 0777 clears every permission bit, so failing to read the real mask never widens a
    // file's mode.
    return 0777;
}

} // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& folder, mode_t mode) : folder_(open_folder(folder, true))
{
    if (!folder_) {
        // The errno from opening the folder becomes the reason error() reports.
        error_ = errno;
        return;
    }
    sweep_temporary_files(folder);
    // EAGAIN remains the reason when every attempt finds its name already taken.
    error_ = EAGAIN;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string name = std::string(temporary_prefix) + unique_part();
        open_entry made(::openat(folder_.fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 mode & owner_only));
        // EEXIST only means the name is taken, so another name is drawn; any other failure ends
        // the attempts.
        if (!made && errno != EEXIST) {
            error_ = errno;
            return;
        }
        if (!made || !hold_made(folder_.fd(), name, made.fd())) continue;
        // Opened to others only now that it is held: nobody else could take its lock first.
        if ((mode & ~owner_only) != 0) ::fchmod(made.fd(), mode & ~creation_mask());
        // A duplicate is what gets written, so close() can end writing while held_ keeps the lock.
        fd_ = ::dup(made.fd());
        if (fd_ < 0) {
            error_ = errno;
            ::unlinkat(folder_.fd(), name.c_str(), 0);
            return;
        }
        held_ = std::move(made);
        path_ = (folder.empty() ? std::filesystem::path(".") : folder) / name;
        error_ = 0;
        return;
    }
}

TemporaryFile::~TemporaryFile()
{
    if (fd_ >= 0) ::close(fd_);
    // The name is removed only if the file was made and never renamed; after a rename that name
    // would belong to the target.
    if (!moved_ && held_) ::unlinkat(folder_.fd(), path_.filename().c_str(), 0);
}

bool TemporaryFile::write(std::string_view bytes, bool durable)
{
    if (fd_ < 0) {
        // When construction failed, the reason it recorded is reported; EBADF covers writing after
        // the file was closed.
        errno = error_ != 0 ? error_ : EBADF;
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        // write may take fewer bytes than asked; the rest goes out on the next pass.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // fsync runs before close, so a durable write is on disk before the caller renames the file.
    if (durable && ::fsync(fd_) != 0) return false;
    return close();
}

bool TemporaryFile::close()
{
    if (fd_ < 0) return true;
    const int fd = fd_;
    // fd_ is cleared before closing, so neither a second close nor the destructor closes the
    // number again, even when this close fails.
    fd_ = -1;
    return ::close(fd) == 0;
}

bool TemporaryFile::renameOver(const std::filesystem::path& target)
{
    // An empty path means construction failed, so its recorded errno is returned.
    if (path_.empty()) {
        errno = error_;
        return false;
    }
    moved_ = ::rename(path_.c_str(), target.c_str()) == 0;
    return moved_;
}

void sweep_temporary_files(const std::filesystem::path& folder,
                           std::span<const std::string_view> earlier_prefixes) noexcept
{
    // The sweep opens the folder itself, so it can run with no TemporaryFile; a folder that cannot
    // be opened is skipped, because nothing may be thrown.
    const open_entry open = open_folder(folder, false);
    if (!open) return;
    for (const std::string& name : names_in(open.fd())) {
        if (!is_temporary_name(name, earlier_prefixes)) continue;
        const open_entry taken = take_left_behind(open.fd(), name, false);
        // Only a file that take_left_behind could take is removed, and it is removed through the
        // descriptor that took it.
        if (taken) remove_held(open.fd(), name, taken.fd());
    }
}

} // namespace mkw::json
