#pragma once
// The profile's outbox folder, where every message the mail host sends is kept as an .eml file.

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace mkw::sim::mail {

class MailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the message into the folder (created when missing) as "YYYYMMDD-HHMMSS-N.eml" after the time (UTC), N the
// lowest number from 1 that no file has yet, and gives its path. The bytes go to a temporary file first, which is
// linked under the final name only when complete and never replaces an existing file; the file is readable by its
// owner only. Raises MailError when the message cannot be written.
std::filesystem::path writeToOutbox(const std::filesystem::path& folder, std::string_view message,
                                    std::chrono::system_clock::time_point when);

} // namespace mkw::sim::mail
