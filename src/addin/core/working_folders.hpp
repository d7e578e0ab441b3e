#pragma once
// The kinds of working folders the add-in makes (each a PrivateTempFolder), where they stand and how they are named,
// and the sweep that removes the ones no live operation holds. The add-in sweeps at start-up, and every kind is swept
// again before a new working folder is made.

#include "addin/core/private_temp_folder.hpp"

namespace mkw::addin {

// A working folder's parent, as a folder of the application-data folder ("" for that folder itself), and the
// prefix of the folders' names. The application-data folder is taken as the system resolves it for the user: a
// symbolic link in its place (a roaming or redirected folder) stands for the user's folder it points to, which must
// be the user's own; below it, no link is followed.
struct WorkingFolderKind {
    const char* parent;
    const char* prefix;
};

// The copies of the attachments the send's check reads.
inline constexpr WorkingFolderKind kAttachmentCopyFolders{"", "Markwarden_TempData."};
// The rich marking one marking operation inserts.
inline constexpr WorkingFolderKind kMarkingFolders{"", "MarkwardenTmp."};
// The files of one protection or restoration of a mail's attachments, in the temporary attachment folder.
inline constexpr WorkingFolderKind kSealboxFolders{"mkw_temp", "op-"};

// Makes the folder when it is missing and makes it readable by the user alone, also when it was there already. A
// symbolic link in its place, and another user's folder, are left as they are: no mode is ever changed through a
// link. The system error when the folder cannot be made or protected, else 0; never raises.
int makeOwnerOnlyFolder(const std::filesystem::path& folder) noexcept;

// Sweeps the folders of every kind, and the temporary files (json/temporary_file.hpp) of the add-in's own folders.
// Nothing happens without an application-data folder; never raises.
void sweepWorkingFolders() noexcept;

// A new working folder of a kind, made once every kind was swept. Its parent is made when it is missing and made
// readable by the user alone. Raises SpecialFolderError without an application-data folder,
// std::filesystem::filesystem_error when a folder cannot be made or protected, and when the parent is a symbolic link
// or another user's folder.
class WorkingFolder : public PrivateTempFolder {
public:
    explicit WorkingFolder(const WorkingFolderKind& kind);
};

} // namespace mkw::addin
