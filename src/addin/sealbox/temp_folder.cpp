#include "addin/sealbox/temp_folder.hpp"

#include "addin/core/special_folder.hpp"
#include "platform/shell_folders.hpp"

#include <system_error>

namespace mkw::addin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempFolderName = "mkw_temp";

// The folder, made readable by the user alone, also when it was there already.
fs::path ownerOnlyFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) throw fs::filesystem_error("the temporary attachment folder cannot be made", folder, ec);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) throw fs::filesystem_error("the temporary attachment folder cannot be protected", folder, ec);
    return folder;
}

} // namespace

SealboxTempFolder::SealboxTempFolder()
    : PrivateTempFolder(ownerOnlyFolder(specialFolderFile(platform::CSIDL_APPDATA, kTempFolderName)), "op-")
{
}

} // namespace mkw::addin
