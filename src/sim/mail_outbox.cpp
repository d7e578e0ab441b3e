#include "sim/mail_outbox.hpp"

#include "json/temporary_file.hpp"
#include <algorithm>
#include <cerrno>
#include <charconv>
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

// "STAMP-N.eml" as its time and its number; a name of another form has the whole stem as its time and no number.
struct MessageName {
    std::string stamp;
    std::string number; // digits, or empty
};

MessageName nameOf(const std::filesystem::path& file)
{
    const std::string stem = file.stem().string();
    const auto dash = stem.rfind('-');
    const bool numbered = dash != std::string::npos && dash + 1 < stem.size() &&
                          stem.find_first_not_of("0123456789", dash + 1) == std::string::npos;
    if (!numbered) return {stem, {}};
    return {stem.substr(0, dash), stem.substr(dash + 1)};
}

// Numbers in their order as numbers, however many digits they have.
bool numberBefore(const std::string& a, const std::string& b)
{
    const auto significant = [](const std::string& digits) {
        return std::string_view(digits).substr(std::min(digits.find_first_not_of('0'), digits.size()));
    };
    const std::string_view x = significant(a), y = significant(b);
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

// The order messages came in: by number, then by time and name, for names of another form.
bool cameBefore(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const MessageName x = nameOf(a), y = nameOf(b);
    if (numberBefore(x.number, y.number)) return true;
    if (numberBefore(y.number, x.number)) return false;
    if (x.stamp != y.stamp) return x.stamp < y.stamp;
    return a.filename() < b.filename();
}

// One more than the highest number the folder's messages have, so that a later message never sorts before an earlier
// one, even when one in between has left the folder, or the earlier one was written by a run whose clock was later.
unsigned long long nextNumber(const std::filesystem::path& folder)
{
    unsigned long long highest = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const MessageName name = nameOf(entry.path());
        unsigned long long number = 0;
        if (entry.path().extension() != ".eml" ||
            std::from_chars(name.number.data(), name.number.data() + name.number.size(), number).ec != std::errc())
            continue;
        highest = std::max(highest, number);
    }
    return highest + 1;
}

// Links the file into the folder as "STAMP-N.eml", N the folder's next number.
std::filesystem::path linkUnderFreeName(const std::filesystem::path& file, const std::filesystem::path& folder,
                                        const std::string& stamp)
{
    for (unsigned long long number = nextNumber(folder);; ++number) {
        const auto target = folder / (stamp + "-" + std::to_string(number) + ".eml");
        if (::link(file.c_str(), target.c_str()) == 0) return target;
        if (errno != EEXIST) throw MailError("cannot write " + target.string() + ": " + std::strerror(errno));
    }
}

} // namespace

OutboxClaim writeToOutbox(const std::filesystem::path& folder, std::string_view message,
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
    // Claimed with the lock its temporary file holds, before it has its name, so that no other host's Send/Receive
    // delivers it meanwhile.
    OutboxClaim claim = OutboxClaim::holding(temporary.held_fd(), temporary.path());
    claim.moved(linkUnderFreeName(temporary.path(), folder, timeStamp(when)));
    return claim;
}

void sweepMessageFolder(const std::filesystem::path& folder) noexcept
{
    // The temporary names earlier versions gave a message before it had its name, in this folder only.
    static constexpr std::string_view kEarlierForms[] = {".outbox-", json::temporary_prefix};
    json::sweep_temporary_files(folder, kEarlierForms);
}

std::filesystem::path moveMessage(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    createFolder(folder);
    const auto moved = linkUnderFreeName(file, folder, nameOf(file).stamp);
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
    std::sort(messages.begin(), messages.end(), cameBefore);
    return messages;
}

} // namespace mkw::sim::mail
