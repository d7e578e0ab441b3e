#pragma once
// Download of one resource by HTTP or HTTPS into memory.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace mkw::platform {

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    std::size_t maxBytes = 4 * 1024 * 1024;
    // Certificate authorities to trust for https instead of the system's store; empty for the system's.
    std::filesystem::path caFile;
};

struct HttpResponse {
    bool ok = false;   // a 2xx answer whose whole body arrived within the limits
    long status = 0;   // the HTTP status, 0 when none was received
    std::string body;  // the body when ok, empty otherwise
    std::string error; // why it failed, empty when ok
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // GET without following redirects; certificate and host name are always checked for https.
    virtual HttpResponse get(const std::string& url, const HttpOptions& options) = 0;
};

} // namespace mkw::platform
