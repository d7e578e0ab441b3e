#include "sim/mail_outbox.hpp"

#include "json/temporary_file.hpp"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace mkw::sim::mail {

namespace {

std::string timeStamp(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

void createFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw MailError("cannot create the folder " + folder.string() + ": " + error.message());
}

// Links the file into the folder as "STAMP-N.eml" under the lowest N free there.
std::filesystem::path linkUnderFreeName(const std::filesystem::path& file, const std::filesystem::path& folder,
                                        const std::string& stamp)
{
    for (unsigned number = 1;; ++number) {
        const auto target = folder / (stamp + "-" + std::to_string(number) + ".eml");
        if (::link(file.c_str(), target.c_str()) == 0) return target;
        if (errno != EEXIST) throw MailError("cannot write " + target.string() + ": " + std::strerror(errno));
    }
}

// The time part of a message's name: "STAMP" of "STAMP-N.eml", else the name without ".eml".
std::string stampOf(const std::filesystem::path& file)
{
    const std::string stem = file.stem().string();
    const auto dash = stem.rfind('-');
    const bool numbered = dash != std::string::npos && dash + 1 < stem.size() &&
                          stem.find_first_not_of("0123456789", dash + 1) == std::string::npos;
    return numbered ? stem.substr(0, dash) : stem;
}

} // namespace

std::filesystem::path writeToOutbox(const std::filesystem::path& folder, std::string_view message,
                                    std::chrono::system_clock::time_point when)
{
    createFolder(folder);
    json::TemporaryFile temporary(folder);
    if (temporary.fd() < 0)
        throw MailError("cannot write into the outbox " + folder.string() + ": " + std::strerror(temporary.error()));
    if (!temporary.write(message, true)) {
        const int error = errno;
        throw MailError("cannot write " + temporary.path().string() + ": " + std::strerror(error));
    }
    return linkUnderFreeName(temporary.path(), folder, timeStamp(when));
}

std::filesystem::path moveMessage(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    createFolder(folder);
    const auto moved = linkUnderFreeName(file, folder, stampOf(file));
    if (::unlink(file.c_str()) != 0) {
        const int error = errno;
        ::unlink(moved.c_str());
        throw MailError("cannot remove " + file.string() + ": " + std::strerror(error));
    }
    return moved;
}

std::vector<std::filesystem::path> messagesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> messages;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".eml" && entry.is_regular_file(error)) messages.push_back(entry.path());
    std::sort(messages.begin(), messages.end());
    return messages;
}

} // namespace mkw::sim::mail
