#include "addin/sealbox/temp_folder.hpp"

#include "addin/core/working_folders.hpp"

namespace mkw::addin {

SealboxTempFolder::SealboxTempFolder() : PrivateTempFolder(workingFolderParent(kSealboxFolders), kSealboxFolders.prefix)
{
}

} // namespace mkw::addin
