#include "addin/config/fetch.hpp"

#include "addin/config/location.hpp"
#include "addin/core/log.hpp"
#include "text/readable_text.hpp"

#include "json/errors.hpp"
#include "json/file_writer.hpp"
#include "json/text_decoding.hpp"
#include <system_error>

namespace mkw::addin {

namespace {

const char* sourceName(int source)
{
    return source == 1 ? "PRIMARY" : "SECONDARY";
}

// The bytes of a source, or why it could not be reached.
struct Reached {
    std::optional<std::string> bytes;
    std::string whyNot; // empty when there is nothing to add to "not reachable"
};

std::string tooLarge(std::size_t maxBytes)
{
    return "too large: more than " + std::to_string(maxBytes) + " bytes";
}

// A regular file's bytes when it can be read whole and is no larger than the cap.
Reached readCapped(const std::filesystem::path& file, std::size_t maxBytes)
{
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) return {std::nullopt, "no such file"};
    if (!std::filesystem::is_regular_file(status)) return {std::nullopt, "not a regular file"};
    try {
        // The one file reader stops past the cap, and refuses a FIFO put in the file's place meanwhile.
        std::string bytes = json::read_file_bytes(file, maxBytes);
        if (bytes.size() > maxBytes) return {std::nullopt, tooLarge(maxBytes)};
        return {std::move(bytes), {}};
    } catch (const json::FileError&) {
        return {std::nullopt, "cannot be read"};
    }
}

// The source's bytes, or why it cannot be reached.
Reached reach(const ConfigFetchContext& context, const std::string& location)
{
    if (location.empty()) return {};
    if (isHttpLocation(location)) {
        if (context.http == nullptr) return {};
        auto response = context.http->get(location, context.httpOptions);
        if (!response.ok) return {std::nullopt, response.error};
        return {std::move(response.body), {}};
    }
    return readCapped(location, context.httpOptions.maxBytes);
}

// Replaces the local copy by the checked bytes through a temporary copy of a name of its own, so that the local copy
// is either the old file or the new one, never a mixture, also while another host on the profile fetches at the
// same moment. The temporary copy never outlives the call. When the copy cannot be replaced it stays as it was, and
// the result says why, naming the file.
std::optional<std::string> replaceLocalCopy(const std::filesystem::path& localCopy, const std::string& bytes)
{
    try {
        json::write_file_atomically(localCopy, bytes);
        return std::nullopt;
    } catch (const json::FileError& error) {
        return error.what();
    }
}

// A notice as long as a problem line of the configuration at most, readable, with room for the reason after the
// location.
std::string boundedNotice(const std::string& prefix, const std::string& location, const std::string& reason)
{
    constexpr std::size_t kShownLocationBytes = 300;
    std::string notice = prefix + text::readableText(location, kShownLocationBytes);
    if (!reason.empty()) notice += " (" + reason + ")";
    return text::readableText(notice, kLoggedLineBytes);
}

} // namespace

std::optional<std::string> fetchConfigFile(const ConfigFetchContext& context)
{
    for (int source = 1; source <= 2; ++source) {
        const std::string location = context.location(source);
        const std::string shown = redactLocation(location);
        const std::string prefix = std::string("WARNING - ") + sourceName(source) + " CONFIG FILE ";
        const auto [bytes, whyNot] = reach(context, location);
        if (!bytes) {
            context.notify(boundedNotice(prefix + "NOT REACHABLE - ", shown, redactReason(location, whyNot)));
            continue;
        }
        // The notice says why, as markwarden-config verify would: where the JSON breaks, or which check failed.
        if (const ConfigCheckResult check = checkConfigBytes(*bytes, context.frame);
            check.outcome != ConfigCheck::Valid) {
            const char* failed = check.outcome == ConfigCheck::NotJson ? "CORRUPT - " : "INTEGRITY CORRUPT - ";
            context.notify(boundedNotice(prefix + failed, shown, describeConfigCheck(check)));
            continue;
        }
        if (const auto notStored = replaceLocalCopy(context.localCopy, *bytes))
            context.notify(text::readableText(prefix + "NOT STORED - " + *notStored, kLoggedLineBytes));
        break;
    }

    auto local = readCapped(context.localCopy, context.httpOptions.maxBytes).bytes;
    if (local && isConfigFileValid(*local) && verifyConfigSignature(*local, context.frame)) return local;
    context.notify("ERROR - NO CONFIGURATION FILE AVAILABLE");
    context.reportUnavailable();
    return std::nullopt;
}

} // namespace mkw::addin
