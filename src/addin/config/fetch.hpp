#pragma once
// Fetching the configuration: a fresh copy from the primary or the alternate location (an HTTP(S) URL or a file path),
// checked before it replaces the local copy; the local copy goes on serving when neither location delivers.

#include "addin/config/signature.hpp"
#include "platform/http_client.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace mkw::addin {

struct ConfigFetchContext {
    std::filesystem::path localCopy; // the application-data folder's "Markwarden.json"
    // getConfigFileLocation: the registry's location of source 1 (primary) or 2 (alternate); "" when not set.
    std::function<std::string(int source)> location;
    std::function<void(const std::string& message)> notify; // logAndShowTip
    std::function<void()> reportUnavailable;                // the beep and the error box
    platform::HttpClient* http = nullptr;
    platform::HttpOptions httpOptions;
    SignatureFrame frame;
};

// fetchConfigFile: the bytes of the local copy after the fetch when they are valid and signed (the very bytes that
// were checked, so the caller loads what was verified), or nothing after reporting that no configuration is available.
std::optional<std::string> fetchConfigFile(const ConfigFetchContext& context);

} // namespace mkw::addin
