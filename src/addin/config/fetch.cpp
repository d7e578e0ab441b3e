#include "addin/config/fetch.hpp"

#include "addin/config/location.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace mkw::addin {

namespace {

const char* sourceName(int source)
{
    return source == 1 ? "PRIMARY" : "SECONDARY";
}

void removeQuietly(const std::filesystem::path& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// A regular file's bytes when it can be read whole and is no larger than the cap.
std::optional<std::string> readCapped(const std::filesystem::path& file, std::size_t maxBytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        if (count > maxBytes - bytes.size()) return std::nullopt;
        bytes.append(buffer, count);
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The source's bytes, or nothing when it cannot be reached.
std::optional<std::string> reach(const ConfigFetchContext& context, const std::string& location)
{
    if (location.empty()) return std::nullopt;
    if (isHttpLocation(location)) {
        if (context.http == nullptr) return std::nullopt;
        auto response = context.http->get(location, context.httpOptions);
        if (!response.ok) return std::nullopt;
        return std::move(response.body);
    }
    return readCapped(location, context.httpOptions.maxBytes);
}

// Writes the checked bytes into the temporary copy and renames it over the local copy, so that the local copy is
// either the old file or the new one, never a mixture. The temporary copy never outlives the call.
bool replaceLocalCopy(const std::filesystem::path& localCopy, const std::string& bytes)
{
    const auto temporary = temporaryConfigCopy(localCopy);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            ok = errno == EINTR;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), localCopy.c_str()) == 0;
    if (!ok) removeQuietly(temporary);
    return ok;
}

} // namespace

std::filesystem::path temporaryConfigCopy(const std::filesystem::path& localCopy)
{
    auto temporary = localCopy;
    temporary += "new";
    return temporary;
}

std::optional<std::string> fetchConfigFile(const ConfigFetchContext& context)
{
    removeQuietly(temporaryConfigCopy(context.localCopy));
    for (int source = 1; source <= 2; ++source) {
        const std::string location = context.location(source);
        const std::string shown = redactLocation(location);
        const std::string prefix = std::string("WARNING - ") + sourceName(source) + " CONFIG FILE ";
        const auto bytes = reach(context, location);
        if (!bytes) {
            context.notify(prefix + "NOT REACHABLE - " + shown);
            continue;
        }
        if (!isConfigFileValid(*bytes)) {
            context.notify(prefix + "CORRUPT - " + shown);
            continue;
        }
        if (!verifyConfigSignature(*bytes, context.frame)) {
            context.notify(prefix + "INTEGRITY CORRUPT - " + shown);
            continue;
        }
        replaceLocalCopy(context.localCopy, *bytes); // when it fails, the local copy stays as it was
        break;
    }

    auto local = readCapped(context.localCopy, context.httpOptions.maxBytes);
    if (local && isConfigFileValid(*local) && verifyConfigSignature(*local, context.frame)) return local;
    context.notify("ERROR - NO CONFIGURATION FILE AVAILABLE");
    context.reportUnavailable();
    return std::nullopt;
}

} // namespace mkw::addin
