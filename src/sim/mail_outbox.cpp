#include "sim/mail_outbox.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace mkw::sim::mail {

namespace {

class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& folder)
    {
        std::string pattern = (folder / ".outbox-XXXXXX").string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) throw MailError("cannot write into the outbox " + folder.string() + ": " + std::strerror(errno));
        path_ = pattern;
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) fail();
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
            fd_ = -1;
            fail();
        }
        fd_ = -1;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    [[noreturn]] void fail() const { throw MailError("cannot write " + path_.string() + ": " + std::strerror(errno)); }
    int fd_ = -1;
    std::filesystem::path path_;
};

std::string timeStamp(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

} // namespace

std::filesystem::path writeToOutbox(const std::filesystem::path& folder, std::string_view message,
                                    std::chrono::system_clock::time_point when)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw MailError("cannot create the outbox " + folder.string() + ": " + error.message());
    TemporaryFile temporary(folder);
    temporary.write(message);
    const std::string stamp = timeStamp(when);
    for (unsigned number = 1;; ++number) {
        const auto target = folder / (stamp + "-" + std::to_string(number) + ".eml");
        if (::link(temporary.path().c_str(), target.c_str()) == 0) return target;
        if (errno != EEXIST) throw MailError("cannot write " + target.string() + ": " + std::strerror(errno));
    }
}

} // namespace mkw::sim::mail
