/*
 * Opens a path once, checks on the open descriptor that it names a regular file, and reads from
 * that descriptor at given offsets until the destructor closes it.
 */
#include "json/regular_file.hpp"

#include "json/errors.hpp"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mkw::json {

RegularFile::RegularFile(const std::filesystem::path& file)
    : file_(file), fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
{
    if (fd_ < 0) throw FileError("cannot read " + file.string() + ": " + std::strerror(errno));
    struct stat status {};
    std::string reason;
    // The check runs on the descriptor already open, so the file tested is the one later read,
    // whatever the path names afterwards.
    if (::fstat(fd_, &status) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        reason = std::strerror(EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    }
    // The descriptor is closed here because a constructor that throws never runs the destructor.
    if (!reason.empty()) {
        ::close(fd_);
        throw FileError("cannot read " + file.string() + ": " + reason);
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
}

RegularFile::~RegularFile()
{
    ::close(fd_);
}

std::string RegularFile::readAt(std::uint64_t offset, std::size_t count) const
{
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        // pread leaves the descriptor's own offset alone, so reads at different offsets do not
        // depend on the order they are made in.
        const ssize_t n = ::pread(fd_, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
        // Zero bytes means the file ended; the string is cut back to what was read.
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is simply tried again.
            if (errno == EINTR) continue;
            throw FileError("cannot read " + file_.string() + ": " + std::strerror(errno));
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace mkw::json
