#pragma once
// The HTTP client of this platform, over libcurl.

#include "platform/http_client.hpp"

#include <string>

namespace mkw::sim {

class CurlHttpClient final : public platform::HttpClient {
public:
    platform::HttpResponse get(const std::string& url, const platform::HttpOptions& options) override;
};

} // namespace mkw::sim
