/*
 * Gives each attachment copy a fixed name of the add-in's own, numbered by index, inside a freshly
 * made working folder.
 */
#include "addin/send/temp_copies.hpp"

namespace mkw::addin {

namespace {

constexpr const char* kCopyName = "Markwarden_TempData";

} // namespace

TempCopyFolder::TempCopyFolder() : WorkingFolder(kAttachmentCopyFolders) {}

std::filesystem::path TempCopyFolder::copyPath(int i, const std::string& extension) const
{
    // For example, i = 3 with ".docx" gives the fixed prefix followed by "3.docx", directly in the
    // folder's path.
    return path() / (kCopyName + std::to_string(i) + extension);
}

} // namespace mkw::addin
