#include "addin/core/working_folders.hpp"

#include "addin/core/special_folder.hpp"
#include "platform/shell_folders.hpp"

#include "json/temporary_file.hpp"
#include <cerrno>
#include <fcntl.h>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mkw::addin {

namespace fs = std::filesystem;

namespace {

constexpr WorkingFolderKind kKinds[] = {kAttachmentCopyFolders, kMarkingFolders, kSealboxFolders};

// The folders of the application-data folder that the add-in writes files into through temporary files, and the
// earlier forms of temporary names swept there: the application-data folder itself (the configuration copy, the
// per-user data file), which other programs and the user share, only the current form; the certificate folder, which
// earlier versions wrote their temporary files into as well, also theirs.
struct TemporaryFileFolder {
    const char* folder;
    std::span<const std::string_view> earlierPrefixes;
};
constexpr std::string_view kEarlierCertificateFolderForms[] = {json::temporary_prefix};
constexpr TemporaryFileFolder kTemporaryFileFolders[] = {{"", {}}, {"mkw_certs", kEarlierCertificateFolderForms}};

[[noreturn]] void fail(const char* what, const fs::path& where, int error)
{
    throw fs::filesystem_error(what, where, std::error_code(error, std::generic_category()));
}

// The application-data folder as the system resolves it for the user: a symbolic link in its place (a roaming or
// redirected folder) is resolved, and the folder it stands for must be the user's own as any parent of working folders
// must. Below it no link is followed.
fs::path resolvedAppData()
{
    return fs::canonical(requireSpecialFolder(platform::CSIDL_APPDATA));
}

fs::path workingFolderParent(const WorkingFolderKind& kind)
{
    const fs::path appData = resolvedAppData();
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
    const std::string named = getSpecialFolder(platform::CSIDL_APPDATA);
    std::error_code error;
    const fs::path appData = named.empty() ? fs::path() : fs::canonical(named, error);
    if (appData.empty() || error) return;
    for (const WorkingFolderKind& kind : kKinds)
        PrivateTempFolder::sweep(appData / kind.parent, kind.prefix);
    for (const TemporaryFileFolder& files : kTemporaryFileFolders)
        json::sweep_temporary_files(appData / files.folder, files.earlierPrefixes);
}

WorkingFolder::WorkingFolder(const WorkingFolderKind& kind) : PrivateTempFolder(sweptParent(kind), kind.prefix) {}

} // namespace mkw::addin
