#pragma once
// A folder made for one operation on attachments: of a name nobody else holds, readable by the user alone, and
// removed with everything in it when the operation ends, however it ends.

#include <filesystem>
#include <string>

namespace mkw::addin {

class PrivateTempFolder {
public:
    // Makes the folder "<parent>/<prefix>XXXXXX" with mode 0700. Raises std::filesystem::filesystem_error when it
    // cannot be made.
    PrivateTempFolder(const std::filesystem::path& parent, const std::string& prefix);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes a file of the folder now; a file that cannot be removed goes with the folder.
    static void remove(const std::filesystem::path& file) noexcept;

private:
    std::filesystem::path path_;
};

} // namespace mkw::addin
