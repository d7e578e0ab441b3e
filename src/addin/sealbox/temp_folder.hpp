#pragma once
// The working folder of one protection or restoration: a folder of its own, readable by the user alone, inside the
// temporary attachment folder "mkw_temp" of the application-data folder. Its files have names of the add-in's own; the
// folder and everything in it are removed when the operation ends, however it ends (a killed host's is swept, see
// working_folders.hpp).

#include "addin/core/working_folders.hpp"

namespace mkw::addin {

class SealboxTempFolder : public WorkingFolder {
public:
    // Creates "mkw_temp" when it is missing, makes it owner-only, and a new, uniquely named folder in it. Raises
    // SpecialFolderError without an application-data folder, std::filesystem::filesystem_error when a folder cannot
    // be made.
    SealboxTempFolder();
};

} // namespace mkw::addin
