#pragma once
// A working folder made for one operation (the copies of a send's check, the files of a Seal Box run): of a name
// nobody else holds, readable by the user alone, and removed with everything in it when the operation ends, however
// it ends.
//
// An operation that never ends (a killed host, a crash, a power loss) cannot remove its folder, so every folder is
// named with a unique part (json/unique_name.hpp) and held by its operation, a lock on the folder itself, for as long
// as the operation lives (json/held_entry.hpp). A sweep removes the folders of a parent that no live operation holds;
// each new folder sweeps its parent first, and the add-in sweeps at start-up (working_folders.hpp). Two hosts on one
// profile (the word processor and the mail host) never remove each other's live folders, nothing ever waits for a
// lock, and neither a sweep nor a new folder ever follows a symbolic link: a parent that is a symbolic link, or that
// is not the user's own, is refused.

#include "json/held_entry.hpp"
#include <filesystem>
#include <string>

namespace mkw::addin {

class PrivateTempFolder {
public:
    // Sweeps the parent's folders of this prefix, then makes the folder "<parent>/<prefix><unique part>" with mode
    // 0700 and holds it. Raises std::filesystem::filesystem_error when it cannot be made, and when the parent is a
    // symbolic link or another user's folder.
    PrivateTempFolder(const std::filesystem::path& parent, const std::string& prefix);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes a file of the folder now; a file that cannot be removed goes with the folder.
    static void remove(const std::filesystem::path& file) noexcept;

    // Removes every folder "<parent>/<prefix><unique part>" of the user's that no live operation holds, with what it
    // holds. The folders of the earlier form (a prefix and an earlier unique part, or those with a "." in front, under
    // which even earlier versions made them) go only when they hold the lock file ".lock" those versions made and
    // nobody holds it: a folder of that form without one may be the user's. Anything else is left alone: another
    // user's folder, a symbolic link in a folder's or in the parent's place (neither it nor what it points to is
    // touched), a name of another form. Never raises; what cannot be removed now waits for the next sweep.
    static void sweep(const std::filesystem::path& parent, const std::string& prefix) noexcept;

private:
    json::open_entry parent_;
    json::open_entry folder_; // held for as long as the object lives
    std::filesystem::path path_;
};

} // namespace mkw::addin
