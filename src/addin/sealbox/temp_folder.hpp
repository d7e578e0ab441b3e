#pragma once
// The working folder of one protection or restoration: a folder of its own, readable by the user alone, inside the
// temporary attachment folder "mkw_temp" of the application-data folder. Attachments are saved there under their own
// file names, so that a copy attached from there keeps the name; the folder and everything in it are removed when
// the operation ends, however it ends.

#include <filesystem>

namespace mkw::addin {

class SealboxTempFolder {
public:
    // Creates "mkw_temp" when it is missing (owner-only) and a new, uniquely named folder in it (owner-only). Raises
    // SpecialFolderError without an application-data folder, std::filesystem::filesystem_error when a folder cannot
    // be made.
    SealboxTempFolder();
    ~SealboxTempFolder();
    SealboxTempFolder(const SealboxTempFolder&) = delete;
    SealboxTempFolder& operator=(const SealboxTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes a file of the folder now; a file that cannot be removed goes with the folder.
    void remove(const std::filesystem::path& file) const noexcept;

private:
    std::filesystem::path path_;
};

} // namespace mkw::addin
