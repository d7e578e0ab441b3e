/*
 * Builds the add-in's log lines and appends them to a file in the user's application-data folder.
 * writeLogLine resolves that folder through the platform's shell folders, makes the message
 * readable, stamps it once with the platform clock through formatLogLine, and passes the line to
 * appendLogLine. appendLogLine opens, writes and closes the file for each line. Any exception
 * becomes false.
 */
#include "addin/core/log.hpp"

#include "platform/system.hpp"
#include "text/readable_text.hpp"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mkw::addin {

std::filesystem::path logFilePath(const std::filesystem::path& appDataFolder)
{
    return appDataFolder / "Markwarden.log";
}

std::string formatLogLine(std::chrono::system_clock::time_point when, std::string_view message)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[128];
    // strftime returns 0 when the stamp does not fit in 128 bytes; the line then starts with an
    // empty stamp.
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%x %X", &local);
    std::string line(stamp, length);
    line += " - ";
    line += message;
    line += "\r\n";
    return line;
}

bool appendLogLine(const std::filesystem::path& file, std::string_view line)
{
    // Opened without blocking, so that a FIFO in the log's place is refused at once instead of waiting for a reader.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return false;
    struct stat status {};
    // Anything that is not a regular file starts with written false, so it is closed without a
    // single write.
    bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    while (written && !line.empty()) {
        const ssize_t count = ::write(fd, line.data(), line.size());
        // A write interrupted by a signal is retried with the same remaining text.
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        // After a partial write, the written bytes are dropped from the view and the loop writes
        // the rest; a write of 0 bytes or an error ends with false.
        if (written) line.remove_prefix(static_cast<std::size_t>(count));
    }
    // close runs even after a failed write, and a failing close also makes the result false.
    return ::close(fd) == 0 && written;
}

bool writeLogLine(std::string_view message)
{
    try {
        auto& system = platform::system();
        const auto folder = system.shellFolders().folderPath(platform::CSIDL_APPDATA);
        if (!folder) return false;
        return appendLogLine(logFilePath(*folder), formatLogLine(system.clock().now(), text::readableText(message)));
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace mkw::addin
