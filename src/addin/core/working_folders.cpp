#include "addin/core/working_folders.hpp"

#include "addin/core/special_folder.hpp"
#include "platform/shell_folders.hpp"

#include <system_error>

namespace mkw::addin {

namespace fs = std::filesystem;

namespace {

constexpr WorkingFolderKind kKinds[] = {kAttachmentCopyFolders, kMarkingFolders, kSealboxFolders};

fs::path workingFolderParent(const WorkingFolderKind& kind)
{
    const fs::path appData = requireSpecialFolder(platform::CSIDL_APPDATA);
    if (*kind.parent == '\0') return appData;
    const fs::path folder = appData / kind.parent;
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) throw fs::filesystem_error("the folder for working files cannot be made", folder, ec);
    // Made readable by the user alone, also when it was there already.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) throw fs::filesystem_error("the folder for working files cannot be protected", folder, ec);
    return folder;
}

// A new operation begins: what any killed operation left goes first.
fs::path sweptParent(const WorkingFolderKind& kind)
{
    sweepWorkingFolders();
    return workingFolderParent(kind);
}

} // namespace

void sweepWorkingFolders() noexcept
{
    const std::string appData = getSpecialFolder(platform::CSIDL_APPDATA);
    if (appData.empty()) return;
    for (const WorkingFolderKind& kind : kKinds)
        PrivateTempFolder::sweep(fs::path(appData) / kind.parent, kind.prefix);
}

WorkingFolder::WorkingFolder(const WorkingFolderKind& kind) : PrivateTempFolder(sweptParent(kind), kind.prefix) {}

} // namespace mkw::addin
