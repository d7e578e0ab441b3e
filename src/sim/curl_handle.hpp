#pragma once
// An easy handle of libcurl, the library the simulated machine's HTTP and SMTP clients speak through.

#include <curl/curl.h>
#include <memory>

namespace mkw::sim {

struct CurlHandleRelease {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleRelease>;

// A new handle, the library initialised once per process first; null when libcurl cannot make one.
CurlHandle newCurlHandle();

} // namespace mkw::sim
