#include "addin/sealbox/temp_folder.hpp"

#include "addin/core/special_folder.hpp"
#include "platform/shell_folders.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace mkw::addin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempFolderName = "mkw_temp";

// Makes the folder readable by the user alone, also when it was there already.
void makeOwnerOnly(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) throw fs::filesystem_error("the temporary attachment folder cannot be made", folder, ec);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) throw fs::filesystem_error("the temporary attachment folder cannot be protected", folder, ec);
}

} // namespace

SealboxTempFolder::SealboxTempFolder()
{
    const fs::path parent = specialFolderFile(platform::CSIDL_APPDATA, kTempFolderName);
    makeOwnerOnly(parent);
    // mkdtemp picks a name nobody else holds and makes the folder with mode 0700 in one step.
    std::string pattern = (parent / "op-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw fs::filesystem_error("the temporary attachment folder cannot be made", parent,
                                   std::error_code(errno, std::generic_category()));
    path_ = pattern;
}

SealboxTempFolder::~SealboxTempFolder()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void SealboxTempFolder::remove(const fs::path& file) const noexcept
{
    std::error_code ec;
    fs::remove(file, ec);
}

} // namespace mkw::addin
