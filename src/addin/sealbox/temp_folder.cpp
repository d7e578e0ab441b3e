/*
 * Gives each Seal Box operation its own working folder, from the shared set.
 */
#include "addin/sealbox/temp_folder.hpp"

namespace mkw::addin {

SealboxTempFolder::SealboxTempFolder() : WorkingFolder(kSealboxFolders) {}

} // namespace mkw::addin
