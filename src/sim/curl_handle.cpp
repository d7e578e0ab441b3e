/*
 * Creates libcurl easy handles, running the library's global setup once per process before the
 * first one.
 */
#include "sim/curl_handle.hpp"

#include <mutex>

namespace mkw::sim {

CurlHandle newCurlHandle()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CurlHandle(curl_easy_init());
}

} // namespace mkw::sim
