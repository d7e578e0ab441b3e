#pragma once
// The mail host's message folders on disk: the Outbox, where a message waits until a server took it, and Sent, where
// it goes then. A message is an .eml file named "YYYYMMDD-HHMMSS-N.eml" after the time it was sent (UTC), N one more
// than the highest number the folder holds (1 in an empty folder), so that the number keeps the order the messages
// came in, also across runs, whose clocks each start anew; a file is readable by its owner only.

#include "sim/mail_outbox_claim.hpp"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace mkw::sim::mail {

class MailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the message into the folder (created when missing) and gives it claimed, so that no other host delivers it
// before its sender is done with it. The bytes go to a temporary file first, which is linked under the final name
// only when complete and never replaces an existing file. Raises MailError when the message cannot be written.
OutboxClaim writeToOutbox(const std::filesystem::path& folder, std::string_view message,
                          std::chrono::system_clock::time_point when);

// Removes what a host killed while it wrote a message into the folder left: its temporary files, also those of the
// forms earlier versions wrote there. Never raises.
void sweepMessageFolder(const std::filesystem::path& folder) noexcept;

// Moves a message file into the folder (created when missing) under its time and the folder's next number, and gives
// its new path; never replaces a file. Raises MailError when it cannot; the file then stays where it was.
std::filesystem::path moveMessage(const std::filesystem::path& file, const std::filesystem::path& folder);

// The .eml files of the folder in the order they came in: by their number (not as text: 2 before 10), then by their
// time; none when the folder is missing.
std::vector<std::filesystem::path> messagesIn(const std::filesystem::path& folder);

} // namespace mkw::sim::mail
