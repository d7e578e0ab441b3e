#include "json/file_writer.hpp"

#include "json/errors.hpp"
#include "json/temporary_file.hpp"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mkw::json {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int error)
{
    throw FileError(what + " " + file.string() + ": " + std::strerror(error));
}

// Gives the temporary file the permissions the written file is to have.
bool set_access(int fd, const std::filesystem::path& file, FileAccess access)
{
    // The creation mask may have narrowed the mode further; an owner-only file is exactly 0600.
    if (access == FileAccess::OwnerOnly) return ::fchmod(fd, 0600) == 0;
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
    return true;
}

} // namespace

void write_file_atomically(const std::filesystem::path& file, std::string_view bytes, FileAccess access)
{
    if (file.filename().empty()) throw FileError("no file name in " + file.string());
    TemporaryFile temporary(file.parent_path(), access == FileAccess::OwnerOnly ? 0600 : 0666);
    if (temporary.fd() < 0) fail("cannot create a temporary file for", file, temporary.error());

    if (!set_access(temporary.fd(), file, access) || !temporary.write(bytes, true) || !temporary.renameOver(file)) {
        const int error = errno;
        fail("cannot write", file, error);
    }
    // The new content is complete either way; this makes the rename itself durable.
    sync_folder(file.parent_path());
}

void sync_folder(const std::filesystem::path& folder)
{
    const auto where = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace mkw::json
