#pragma once
// The rich marking as the body editor and the word processor insert it: a file made for one operation, in a folder
// of a name no other operation holds and that the user alone can open, removed with everything in it when the
// operation ends, however it ends. Hosts running at once on one profile (the mail host and the word processor, say)
// therefore never insert each other's marking, and no marking is left behind in the profile.

#include "addin/core/working_folders.hpp"

#include <filesystem>

namespace mkw::addin {

class TRelForm;

// The name of the file inside its folder.
inline constexpr const char* kMarkingRtfFileName = "MarkwardenTmp.rtf";

class MarkingRtfFile {
public:
    // Writes the form's last composed rich marking (reOutput) into a new folder in the user's application-data
    // folder. Raises SpecialFolderError when that folder cannot be resolved and MarkingFileError when the new folder
    // cannot be made or the file written: the operation then stops before it inserts anything.
    explicit MarkingRtfFile(const TRelForm& form);

    // The file to insert.
    const std::filesystem::path& file() const { return file_; }

private:
    WorkingFolder folder_;
    std::filesystem::path file_;
};

} // namespace mkw::addin
