#pragma once
// The working folder of one protection or restoration: a folder of its own, readable by the user alone, inside the
// temporary attachment folder "mkw_temp" of the application-data folder. Attachments are saved there under their own
// file names, so that a copy attached from there keeps the name; the folder and everything in it are removed when
// the operation ends, however it ends.

#include "addin/core/private_temp_folder.hpp"

namespace mkw::addin {

class SealboxTempFolder : public PrivateTempFolder {
public:
    // Creates "mkw_temp" when it is missing, makes it owner-only, and a new, uniquely named folder in it. Raises
    // SpecialFolderError without an application-data folder, std::filesystem::filesystem_error when a folder cannot
    // be made.
    SealboxTempFolder();
};

} // namespace mkw::addin
