#pragma once
// The folder that holds the copies of attachments examined before send: made new for each check, readable by the
// user alone, and removed with everything in it when the check ends, whichever way it ends (a killed host's is swept,
// see working_folders.hpp).

#include "addin/core/working_folders.hpp"

#include <filesystem>
#include <string>

namespace mkw::addin {

class TempCopyFolder : public WorkingFolder {
public:
    // A new folder in the user's application-data folder. Raises SpecialFolderError when that folder cannot be
    // resolved and std::filesystem::filesystem_error when the new one cannot be made.
    TempCopyFolder();

    // The path of the copy of attachment i with that extension: a name of the add-in's own making, so that no
    // attachment name can place a file anywhere else.
    std::filesystem::path copyPath(int i, const std::string& extension) const;
};

} // namespace mkw::addin
