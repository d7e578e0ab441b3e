#include "sim/mail_outbox_claim.hpp"

#include "sim/mail_outbox.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mkw::sim::mail {

std::optional<OutboxClaim> OutboxClaim::take(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw MailError("cannot read " + file.string() + ": " + std::strerror(errno));
    }
    OutboxClaim claim(fd, file);
    // A file system without locks leaves every host to deliver what it finds, as before there were claims.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return std::nullopt;
    // Between the open and the lock, the host that held it may have moved it away and another message taken its name.
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::lstat(file.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino)
        return std::nullopt;
    return claim;
}

OutboxClaim OutboxClaim::holding(int lockedFd, std::filesystem::path file)
{
    const int fd = ::fcntl(lockedFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw MailError("cannot take " + file.string() + ": " + std::strerror(errno));
    return OutboxClaim(fd, std::move(file));
}

OutboxClaim::~OutboxClaim()
{
    release();
}

OutboxClaim::OutboxClaim(OutboxClaim&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_))
{
}

OutboxClaim& OutboxClaim::operator=(OutboxClaim&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        file_ = std::move(other.file_);
    }
    return *this;
}

void OutboxClaim::discard()
{
    const int removed = ::unlink(file_.c_str());
    const int error = errno;
    release();
    if (removed != 0) throw MailError("cannot remove " + file_.string() + ": " + std::strerror(error));
}

void OutboxClaim::release()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace mkw::sim::mail
