#pragma once
// The folder that holds the copies of attachments examined before send: made new for each check, readable by the
// user alone, and removed with everything in it when the check ends, whichever way it ends.

#include <filesystem>
#include <string>

namespace mkw::addin {

class TempCopyFolder {
public:
    // A new folder of a unique name, mode 0700, in the user's application-data folder. Raises SpecialFolderError
    // when that folder cannot be resolved and std::filesystem::filesystem_error when the new one cannot be made.
    TempCopyFolder();
    ~TempCopyFolder();
    TempCopyFolder(const TempCopyFolder&) = delete;
    TempCopyFolder& operator=(const TempCopyFolder&) = delete;

    // The path of the copy of attachment i with that extension: a name of the add-in's own making, so that no
    // attachment name can place a file anywhere else.
    std::filesystem::path copyPath(int i, const std::string& extension) const;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Removes the file; a copy that cannot be removed now goes with its folder.
void removeCopy(const std::filesystem::path& copy) noexcept;

} // namespace mkw::addin
