#pragma once
// Temporary names: the files the program writes before they take their place (a file that replaces another whole, a
// message before it joins its folder) and the folders it makes for one operation. A process that is killed or loses
// its power leaves them behind, so every maker holds the folder it makes them in: a shared lock on the folder itself,
// from before the name exists until it has its contents or its place. A sweep takes that lock alone, so it runs only
// while no live maker holds the folder, and then every temporary name in it is a leftover. Processes that share a
// profile (the hosts) make and sweep in one folder at once, and none ever removes what another still writes.
//
// A temporary file is named ".mkw-tmp-" followed by six letters or digits. A new temporary file sweeps its folder
// first, and the hosts sweep their own folders when they start.

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace mkw::json {

// The lock on a folder that the makers of temporary names share and a sweep takes alone. A folder that cannot be
// opened or locked (a file system without locks) is not held: makers go on, sweeps do not run.
class FolderLock {
public:
    // Opens the folder; a symbolic link in the folder's place is followed only when followLink.
    FolderLock(const std::filesystem::path& folder, bool followLink);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The open folder; -1 when it could not be opened, and error() is the reason (errno).
    int fd() const { return fd_; }
    int error() const { return error_; }
    // Takes the lock shared, waiting while a sweep runs.
    void share();
    // Takes the lock alone, when nobody holds it; false otherwise.
    bool tryExclusive();

private:
    int fd_;
    int error_ = 0;
};

// A new temporary file, held in its folder until the object ends; then its name is removed unless the file was
// renamed into place.
class TemporaryFile {
public:
    // Sweeps the folder (the current folder when empty), then makes the file in it with `mode` as the creation mask
    // lets it. When it cannot be made, fd() is -1 and error() is the reason (errno).
    explicit TemporaryFile(const std::filesystem::path& folder, mode_t mode = 0600);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }
    // Writes the bytes as the file's whole content, flushed to disk when durable, and closes it; false when a step
    // failed (errno set).
    bool write(std::string_view bytes, bool durable);
    // Closes the file; false when closing reported a failure (errno set).
    bool close();
    // Moves the file over target, which must be in the same folder; false when it cannot (errno set).
    bool renameOver(const std::filesystem::path& target);

private:
    FolderLock folder_;
    std::filesystem::path path_;
    int fd_ = -1;
    int error_ = 0;
    bool moved_ = false;
};

// Removes the temporary files of the folder (regular files of the user's own, under the name of a temporary file or
// of the forms earlier versions made) when no live maker holds the folder. Never follows a symbolic link in a file's
// place; never raises.
void sweep_temporary_files(const std::filesystem::path& folder) noexcept;

// Six letters or digits, drawn at random: the part of a temporary name that no other maker holds.
inline constexpr std::size_t unique_part_length = 6;
std::string unique_part();
bool is_unique_part(std::string_view text);

// The names in an open folder, other than "." and "..".
std::vector<std::string> names_in(int folder);

} // namespace mkw::json
