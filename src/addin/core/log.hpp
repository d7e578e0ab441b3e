#pragma once
// The add-in's log, "Markwarden.log" in the user's application-data folder: one line per event, the date, a blank,
// the time, " - " and the message, ended by CR LF. Each line is written by its own open, append and close.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace mkw::addin {

// The longest message of a line that quotes outside text (a problem of the configuration, a location the registry
// names): however long the text, each event of the log and the balloon stays readable.
inline constexpr std::size_t kLoggedLineBytes = 500;

// The log file in an application-data folder.
std::filesystem::path logFilePath(const std::filesystem::path& appDataFolder);

// One line for the moment `when`, in the local time zone, with the date and time formats of the process's locale.
std::string formatLogLine(std::chrono::system_clock::time_point when, std::string_view message);

// Appends the line; false when the file cannot be opened or written, or is no regular file (a FIFO, a device), which
// is never waited for nor written into. Logging never stops the caller's work.
bool appendLogLine(const std::filesystem::path& file, std::string_view line);

// writeLogLine: one line at the current time (the clock is read once) in the log of the user's application-data
// folder; false when there is no such folder or the line could not be written. The message is written readable
// (text::readableText): what it quotes from outside (a member of a configuration, a code of a received mail) can
// neither add a line nor hold an escape sequence.
bool writeLogLine(std::string_view message);

} // namespace mkw::addin
