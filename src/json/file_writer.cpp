#include "json/file_writer.hpp"

#include "json/errors.hpp"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mkw::json {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int error)
{
    throw FileError(what + " " + file.string() + ": " + std::strerror(error));
}

// Opens a new file beside `file`, named after it, that did not exist before.
int create_temporary(const std::filesystem::path& file, mode_t mode, std::filesystem::path& temporary)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = file;
        temporary += ".tmp" + std::to_string(random() % 1000000);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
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

// The bytes in a new temporary file beside `file`, flushed to disk, with the access the written file is to have.
std::filesystem::path written_beside(const std::filesystem::path& file, std::string_view bytes, FileAccess access)
{
    if (file.filename().empty()) throw FileError("no file name in " + file.string());
    std::filesystem::path temporary;
    const int fd = create_temporary(file, access == FileAccess::OwnerOnly ? 0600 : 0666, temporary);
    if (fd < 0) fail("cannot create a temporary file for", file, errno);

    bool ok = set_access(fd, file, access) && write_all(fd, bytes);
    int error = errno;
    if (ok && ::fsync(fd) != 0) ok = false, error = errno;
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (!ok) {
        ::unlink(temporary.c_str());
        fail("cannot write", file, error);
    }
    return temporary;
}

// Renames the temporary file over `file`, or removes it and fails.
void put_in_place(const std::filesystem::path& temporary, const std::filesystem::path& file)
{
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail("cannot write", file, error);
    }
    // The new content is complete either way; this makes the rename itself durable.
    sync_folder(file.parent_path());
}

} // namespace

void write_file_atomically(const std::filesystem::path& file, std::string_view bytes, FileAccess access)
{
    put_in_place(written_beside(file, bytes, access), file);
}

bool replace_file_read(const std::filesystem::path& file, std::string_view bytes,
                       const std::function<bool(const std::filesystem::path& displaced)>& is_the_file_read)
{
    const std::filesystem::path temporary = written_beside(file, bytes, FileAccess::AsBefore);
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) {
        // The displaced file now has the temporary name.
        const bool read = is_the_file_read(temporary);
        if (!read) ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE);
        ::unlink(temporary.c_str());
        sync_folder(file.parent_path());
        return read;
    }
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
        // A file system without the exchange: the file is judged just before the rename.
        if (is_the_file_read(file)) {
            put_in_place(temporary, file);
            return true;
        }
    } else if (error != ENOENT) {
        ::unlink(temporary.c_str());
        fail("cannot write", file, error);
    }
    ::unlink(temporary.c_str());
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
