#include "addin/send/temp_copies.hpp"

#include "addin/core/special_folder.hpp"
#include "platform/shell_folders.hpp"

namespace mkw::addin {

namespace {

constexpr const char* kCopyName = "Markwarden_TempData";

} // namespace

TempCopyFolder::TempCopyFolder()
    : PrivateTempFolder(requireSpecialFolder(platform::CSIDL_APPDATA), std::string(kCopyName) + ".")
{
}

std::filesystem::path TempCopyFolder::copyPath(int i, const std::string& extension) const
{
    return path() / (kCopyName + std::to_string(i) + extension);
}

} // namespace mkw::addin
