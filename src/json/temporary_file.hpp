#pragma once
// Temporary files: the files the program writes before they take their place (a file that replaces another whole, a
// message before it joins its folder). A process that is killed or loses its power leaves them behind, so each one
// is named ".mkw-tmp-" and a unique part (json/unique_name.hpp), and holds a lock on itself from the moment it exists
// until it has its place or is removed (json/held_entry.hpp). A sweep removes the temporary files of a folder that no
// live maker holds, of this process or another: processes that share a profile (the hosts) make and sweep in one
// folder at once, and none ever removes what another still writes.
//
// A new temporary file sweeps its folder first, and the hosts sweep their own folders when they start. A sweep never
// follows a symbolic link in the folder's place or in a file's, and takes only regular files of the user's own.

#include "json/held_entry.hpp"
#include "json/unique_name.hpp"
#include <filesystem>
#include <span>
#include <string_view>
#include <sys/types.h>

namespace mkw::json {

// The prefix of a temporary file's name; earlier versions made it with an earlier unique part.
inline constexpr std::string_view temporary_prefix = ".mkw-tmp-";

// A new temporary file, held until the object ends; then its name is removed unless the file was renamed into place.
class TemporaryFile {
public:
    // Sweeps the folder (the current folder when empty), then makes the file in it with `mode` as the creation mask
    // lets it. Nobody but its owner can open it until its lock is held. When it cannot be made, fd() is -1 and
    // error() is the reason (errno).
    explicit TemporaryFile(const std::filesystem::path& folder, mode_t mode = 0600);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }
    // The descriptor that holds the file's lock: a duplicate of it keeps the lock past the object.
    int held_fd() const { return held_.fd(); }
    // Writes the bytes as the file's whole content, flushed to disk when durable, and closes it; false when a step
    // failed (errno set).
    bool write(std::string_view bytes, bool durable);
    // Closes the file for writing; it stays held. False when closing reported a failure (errno set).
    bool close();
    // Moves the file over target, which must be in the same folder; false when it cannot (errno set).
    bool renameOver(const std::filesystem::path& target);

private:
    open_entry folder_;
    open_entry held_; // the file, locked for as long as the object lives
    std::filesystem::path path_;
    int fd_ = -1;
    int error_ = 0;
    bool moved_ = false;
};

// Removes the temporary files of the folder that no live maker holds: the names of the current form, and those of
// the earlier forms given (each a prefix followed by an earlier unique part), which the caller names only for a
// folder those versions wrote them in. Never raises.
void sweep_temporary_files(const std::filesystem::path& folder,
                           std::span<const std::string_view> earlier_prefixes = {}) noexcept;

} // namespace mkw::json
