/*
 * File helpers for the key and signature code: bounded whole-file reads, atomic writes, and
 * cutting the file-name part from a path. Atomic writes hand off to the json library's writer and
 * turn its FileError into false. The remaining helpers convert between a file's last-write time
 * and a local date-time counted in days since 1899-12-30, with the time of day as the fraction.
 */
#include "crypto/ecc_file_io.hpp"

#include "json/errors.hpp"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace mkw {

namespace {

constexpr double kUnixEpochDays = 25569.0; // 1970-01-01 as a day count since 1899-12-30

} // namespace

bool ReadWholeFile(const std::filesystem::path& file, Bytes& out, size_t maxSize)
{
    out.clear();
    std::error_code ec;
    // The error_code overload makes a missing path or a permission error return false instead of
    // throwing. Directories are refused here as well.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives −1 on failure. The size is checked before resizing, so an oversized file
    // allocates nothing.
    if (size < 0 || static_cast<uintmax_t>(size) > maxSize) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    // An empty file skips the read and answers true with out empty.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        // Partly read content is passed to WipeBytes before false is returned.
        WipeBytes(out);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& file, const void* data, size_t size, FileAccess access)
{
    try {
        json::write_file_atomically(file, std::string_view(static_cast<const char*>(data), size), access);
        return true;
    } catch (const json::FileError&) {
        return false;
    }
}

std::string FileNamePart(const std::string& name)
{
    // ':' counts as a delimiter too, so "C:key" gives "key".
    const size_t cut = name.find_last_of("\\/:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string WithDefaultExtension(const std::string& name, const char* extension)
{
    // Only the file-name part is searched. So "dir.v1/key" still gets the extension, because the
    // dot in the folder name is not counted.
    return FileNamePart(name).find('.') == std::string::npos ? name + extension : name;
}

double FileLastWriteLocal(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(file, ec);
    if (ec) return 0;
    const auto system = std::chrono::file_clock::to_sys(stamp);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    // The local wall-clock time, counted as if it were UTC, gives the local day count.
    const std::time_t asUtc = timegm(&local);
    return static_cast<double>(asUtc) / 86400.0 + kUnixEpochDays;
}

bool SetFileLastWriteLocal(const std::filesystem::path& file, double localDateTime)
{
    if (localDateTime == 0 || !std::isfinite(localDateTime)) return false;
    // The value is rounded to whole seconds. The 1e15 bound keeps it well inside the range of
    // time_t before the cast.
    const double wall = std::nearbyint((localDateTime - kUnixEpochDays) * 86400.0);
    if (std::fabs(wall) > 1.0e15) return false;
    std::time_t asUtc = static_cast<std::time_t>(wall);
    std::tm local{};
    if (gmtime_r(&asUtc, &local) == nullptr) return false;
    // Setting tm_isdst to −1 lets mktime decide whether daylight time applies to that wall-clock
    // time.
    local.tm_isdst = -1;
    const std::time_t seconds = mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) return false;
    const auto system = std::chrono::system_clock::from_time_t(seconds);
    std::error_code ec;
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(system), ec);
    return !ec;
}

std::string LocalDateTimeIsoText(double localDateTime)
{
    if (localDateTime == 0 || !std::isfinite(localDateTime)) return {};
    const double wall = std::nearbyint((localDateTime - kUnixEpochDays) * 86400.0);
    if (std::fabs(wall) > 1.0e15) return {};
    const auto asUtc = static_cast<std::time_t>(wall);
    std::tm t{};
    if (gmtime_r(&asUtc, &t) == nullptr) return {};
    char text[80];
    // Only an exact midnight drops the time. For example, 25569.0 gives "1970-01-01", while
    // 25569.5 gives "1970-01-01T12:00:00".
    if (t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec);
    }
    return text;
}

} // namespace mkw
