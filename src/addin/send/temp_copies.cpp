#include "addin/send/temp_copies.hpp"

#include "addin/core/special_folder.hpp"
#include "platform/shell_folders.hpp"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace mkw::addin {

namespace {

constexpr const char* kCopyName = "Markwarden_TempData";

} // namespace

TempCopyFolder::TempCopyFolder()
{
    std::string pattern =
        (requireSpecialFolder(platform::CSIDL_APPDATA) / (std::string(kCopyName) + ".XXXXXX")).string();
    // mkdtemp makes the folder with mode 0700 and a name no other check or user holds.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("cannot make the folder for attachment copies", pattern,
                                                std::error_code(errno, std::generic_category()));
    path_ = pattern;
}

TempCopyFolder::~TempCopyFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempCopyFolder::copyPath(int i, const std::string& extension) const
{
    return path_ / (kCopyName + std::to_string(i) + extension);
}

void removeCopy(const std::filesystem::path& copy) noexcept
{
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
}

} // namespace mkw::addin
