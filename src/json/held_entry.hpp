#pragma once
// The lock that tells what a live maker uses from what a killed maker left. A maker makes its entry (a temporary
// file, a working folder, a temporary profile) under a unique name (json/unique_name.hpp), readable by its owner
// alone, and holds a lock (flock) on the entry itself for as long as it uses it; a sweep removes an entry only while
// it holds that lock itself, alone. Every lock is taken without waiting and only on an entry the program made: no
// lock anybody else holds anywhere (another user's on a shared folder) ever makes the program wait.

#include <filesystem>
#include <string>
#include <vector>

namespace mkw::json {

// An open file or folder, closed with the object.
class open_entry {
public:
    explicit open_entry(int fd = -1) : fd_(fd) {}
    ~open_entry();
    open_entry(open_entry&& other) noexcept;
    open_entry& operator=(open_entry&& other) noexcept;
    open_entry(const open_entry&) = delete;
    open_entry& operator=(const open_entry&) = delete;

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Opens a folder (the current folder for an empty path). A symbolic link in its place is followed only when
// follow_link; a trailing separator, which would have it followed, is left out. When the folder cannot be opened the
// entry is empty and errno says why.
open_entry open_folder(const std::filesystem::path& folder, bool follow_link);

// How a maker holds what it made: alone, or shared with those that use it beside it (a profile that a run made and
// another run opens).
enum class hold { alone, shared };

// The maker's side: takes the lock on the entry `name` of the open folder, which it has just made and opened as
// `made`. False when a sweep holds the entry or has removed it meanwhile: that sweep removes it, and the maker makes
// another name. A file system without locks lets the maker go on (and no sweep removes anything there).
bool hold_made(int folder, const std::string& name, int made, hold how = hold::alone);

// The sweep's side: the entry `name` of the open folder, opened without following a link, when it is a regular file
// (a folder when is_folder) of the user's own whose lock nobody holds, and now held by the caller alone; an empty
// entry otherwise.
open_entry take_left_behind(int folder, const std::string& name, bool is_folder);

// Whether the entry `name` of the open folder is still the one open as `entry` (not removed, nothing renamed over it).
bool still_named(int folder, const std::string& name, int entry);

// Removes the entry `name` of the open folder, which the caller holds as `entry`, with everything in it, unless the
// name stands for another entry by now. No symbolic link is ever followed, even one put in place meanwhile; a tree
// deeper than the program makes is not descended further, and what cannot be removed stays.
void remove_held(int folder, const std::string& name, int entry) noexcept;

// The names in an open folder, other than "." and "..".
std::vector<std::string> names_in(int folder);

} // namespace mkw::json
