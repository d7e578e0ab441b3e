#pragma once
// A working folder made for one operation (the copies of a send's check, the files of a Seal Box run): of a name
// nobody else holds, readable by the user alone, and removed with everything in it when the operation ends, however
// it ends.
//
// An operation that never ends (a killed host, a crash, a power loss) cannot remove its folder, so every folder also
// holds the file ".lock", locked for as long as its operation lives; its maker holds the parent
// (json/temporary_file.hpp) until the folder is locked. A sweep removes the folders of a parent that no live operation
// holds; each new folder sweeps its parent first, and the add-in sweeps at start-up (working_folders.hpp). Two hosts on
// one profile (the word processor and the mail host) never remove each other's live folders, and neither a sweep nor a
// new folder ever follows a symbolic link: a parent that is a symbolic link, or that is not the user's own, is refused.

#include <filesystem>
#include <string>

namespace mkw::addin {

class PrivateTempFolder {
public:
    // Sweeps the parent's folders of this prefix, then makes the folder "<parent>/<prefix>XXXXXX" with mode 0700 and
    // takes its lock. Raises std::filesystem::filesystem_error when it cannot be made, and when the parent is a
    // symbolic link or another user's folder.
    PrivateTempFolder(const std::filesystem::path& parent, const std::string& prefix);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes a file of the folder now; a file that cannot be removed goes with the folder.
    static void remove(const std::filesystem::path& file) noexcept;

    // Removes every folder "<parent>/<prefix>XXXXXX" of the user's whose lock no live operation holds, with what it
    // holds, and the folders "<parent>/.<prefix>XXXXXX" that earlier versions made them under. Anything else is left
    // alone: another user's folder, a symbolic link in a folder's or in the parent's place (neither it nor what it
    // points to is touched), a name of another form. Never raises; what cannot be removed now (a folder being made
    // meanwhile holds the parent) waits for the next sweep.
    static void sweep(const std::filesystem::path& parent, const std::string& prefix) noexcept;

private:
    std::filesystem::path path_;
    int lock_ = -1; // the open lock file, locked while the folder lives
};

} // namespace mkw::addin
