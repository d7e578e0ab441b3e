#include "addin/send/temp_copies.hpp"

#include "addin/core/working_folders.hpp"

namespace mkw::addin {

namespace {

constexpr const char* kCopyName = "Markwarden_TempData";

} // namespace

TempCopyFolder::TempCopyFolder()
    : PrivateTempFolder(workingFolderParent(kAttachmentCopyFolders), kAttachmentCopyFolders.prefix)
{
}

std::filesystem::path TempCopyFolder::copyPath(int i, const std::string& extension) const
{
    return path() / (kCopyName + std::to_string(i) + extension);
}

} // namespace mkw::addin
