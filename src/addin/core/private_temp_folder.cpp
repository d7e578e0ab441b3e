#include "addin/core/private_temp_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace mkw::addin {

PrivateTempFolder::PrivateTempFolder(const std::filesystem::path& parent, const std::string& prefix)
{
    // mkdtemp picks a name no other operation or user holds and makes the folder with mode 0700 in one step.
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("cannot make a temporary folder for attachments", parent,
                                                std::error_code(errno, std::generic_category()));
    path_ = pattern;
}

PrivateTempFolder::~PrivateTempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void PrivateTempFolder::remove(const std::filesystem::path& file) noexcept
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace mkw::addin
