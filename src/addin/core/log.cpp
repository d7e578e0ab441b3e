#include "addin/core/log.hpp"

#include "platform/system.hpp"

#include <ctime>
#include <fstream>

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
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%x %X", &local);
    std::string line(stamp, length);
    line += " - ";
    line += message;
    line += "\r\n";
    return line;
}

bool appendLogLine(const std::filesystem::path& file, std::string_view line)
{
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) return false;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.close();
    return !out.fail();
}

bool writeLogLine(std::string_view message)
{
    try {
        auto& system = platform::system();
        const auto folder = system.shellFolders().folderPath(platform::CSIDL_APPDATA);
        if (!folder) return false;
        return appendLogLine(logFilePath(*folder), formatLogLine(system.clock().now(), message));
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace mkw::addin
