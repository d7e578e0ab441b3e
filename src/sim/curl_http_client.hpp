#pragma once
// The HTTP client of this platform, over libcurl.

#include "platform/http_client.hpp"

#include <filesystem>
#include <string>

namespace mkw {

class CurlHttpClient final : public platform::HttpClient {
public:
    // caFile: the certificate authorities to trust for https instead of the system's store; empty for the system's.
    explicit CurlHttpClient(std::filesystem::path caFile = {});

    platform::HttpResponse get(const std::string& url, const platform::HttpLimits& limits) override;

private:
    std::filesystem::path caFile_;
};

} // namespace mkw
