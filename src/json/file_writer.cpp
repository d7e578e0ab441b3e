#include "json/file_writer.hpp"

#include "json/errors.hpp"
#include "json/temporary_file.hpp"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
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

// The bytes in the temporary file beside `file`, flushed to disk, with the access the written file is to have.
void write_beside(TemporaryFile& temporary, const std::filesystem::path& file, std::string_view bytes,
                  FileAccess access)
{
    if (temporary.fd() < 0) fail("cannot create a temporary file for", file, temporary.error());
    if (!set_access(temporary.fd(), file, access) || !temporary.write(bytes, true)) {
        const int error = errno;
        fail("cannot write", file, error);
    }
}

// Renames the temporary file over `file`, or fails (the temporary file then goes with its object).
void put_in_place(TemporaryFile& temporary, const std::filesystem::path& file)
{
    if (!temporary.renameOver(file)) {
        const int error = errno;
        fail("cannot write", file, error);
    }
    // The new content is complete either way; this makes the rename itself durable.
    sync_folder(file.parent_path());
}

mode_t creation_mode(FileAccess access)
{
    return access == FileAccess::OwnerOnly ? 0600 : 0666;
}

} // namespace

void write_file_atomically(const std::filesystem::path& file, std::string_view bytes, FileAccess access)
{
    if (file.filename().empty()) throw FileError("no file name in " + file.string());
    TemporaryFile temporary(file.parent_path(), creation_mode(access));
    write_beside(temporary, file, bytes, access);
    put_in_place(temporary, file);
}

bool replace_file_read(const std::filesystem::path& file, std::string_view bytes,
                       const std::function<bool(const std::filesystem::path& displaced)>& is_the_file_read)
{
    if (file.filename().empty()) throw FileError("no file name in " + file.string());
    TemporaryFile temporary(file.parent_path(), creation_mode(FileAccess::AsBefore));
    write_beside(temporary, file, bytes, FileAccess::AsBefore);
    // The file displaced has the temporary name for a while: held, so that no sweep meanwhile takes it for one that a
    // killed writer left.
    const open_entry displaced(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (displaced) ::flock(displaced.fd(), LOCK_EX | LOCK_NB);
    const std::filesystem::path& swapped = temporary.path();
    if (::renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) {
        // The displaced file now has the temporary name, and goes with it unless it must go back.
        const bool read = is_the_file_read(swapped);
        if (!read) ::renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE);
        sync_folder(file.parent_path());
        return read;
    }
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        // A file system without the exchange: the file is judged just before the rename.
        if (!is_the_file_read(file)) return false;
        put_in_place(temporary, file);
        return true;
    }
    if (error != ENOENT) fail("cannot write", file, error);
    return false;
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
