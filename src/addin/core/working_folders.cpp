#include "addin/core/working_folders.hpp"

#include "addin/core/special_folder.hpp"
#include "platform/shell_folders.hpp"

#include "json/temporary_file.hpp"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mkw::addin {

namespace fs = std::filesystem;

namespace {

constexpr WorkingFolderKind kKinds[] = {kAttachmentCopyFolders, kMarkingFolders, kSealboxFolders};
// The folders of the application-data folder that the add-in writes files into through temporary files: itself (the
// configuration copy, the per-user data file) and the certificate folder.
constexpr const char* kTemporaryFileFolders[] = {"", "mkw_certs"};

[[noreturn]] void fail(const char* what, const fs::path& where, int error)
{
    throw fs::filesystem_error(what, where, std::error_code(error, std::generic_category()));
}

fs::path workingFolderParent(const WorkingFolderKind& kind)
{
    const fs::path appData = requireSpecialFolder(platform::CSIDL_APPDATA);
    if (*kind.parent == '\0') return appData;
    const fs::path folder = appData / kind.parent;
    // A symbolic link in its place is left as it is, and the working folder refuses it as a parent.
    const int error = makeOwnerOnlyFolder(folder);
    if (error != 0) fail("the folder for working files cannot be made or protected", folder, error);
    return folder;
}

// A new operation begins: what any killed operation left goes first.
fs::path sweptParent(const WorkingFolderKind& kind)
{
    sweepWorkingFolders();
    return workingFolderParent(kind);
}

} // namespace

int makeOwnerOnlyFolder(const fs::path& path) noexcept
{
    // Without a trailing separator, which would have a symbolic link followed.
    const fs::path folder = path.has_filename() ? path : path.parent_path();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    const bool own = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    const int error = own && ::fchmod(fd, 0700) != 0 ? errno : 0;
    ::close(fd);
    return error;
}

void sweepWorkingFolders() noexcept
{
    const std::string appData = getSpecialFolder(platform::CSIDL_APPDATA);
    if (appData.empty()) return;
    for (const WorkingFolderKind& kind : kKinds)
        PrivateTempFolder::sweep(fs::path(appData) / kind.parent, kind.prefix);
    for (const char* folder : kTemporaryFileFolders)
        json::sweep_temporary_files(fs::path(appData) / folder);
}

WorkingFolder::WorkingFolder(const WorkingFolderKind& kind) : PrivateTempFolder(sweptParent(kind), kind.prefix) {}

} // namespace mkw::addin
