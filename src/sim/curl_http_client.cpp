/*
 * Fetches a URL with one bounded GET over libcurl and turns the outcome into an HttpResponse. Each
 * call makes a fresh handle from HttpOptions and streams the body into a size-capped sink. The
 * transfer code, the HTTP status and the sink's overflow flag then choose between an error message
 * and an ok body.
 */
#include "sim/curl_http_client.hpp"

#include "sim/curl_handle.hpp"

namespace mkw::sim {

namespace {

struct Sink {
    std::string body;
    std::size_t maxBytes = 0;
    bool overflow = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    // The check compares against the remaining room instead of adding body.size() + bytes, so it
    // cannot overflow. The body never grows past maxBytes, so the subtraction stays non-negative.
    // With maxBytes 100 and a 90-byte body, a 20-byte chunk stops the transfer.
    if (bytes > sink->maxBytes - sink->body.size()) {
        sink->overflow = true;
        return 0; // tells libcurl to stop the transfer
    }
    sink->body.append(data, bytes);
    return bytes;
}

} // namespace

platform::HttpResponse CurlHttpClient::get(const std::string& url, const platform::HttpOptions& options)
{
    platform::HttpResponse response;
    const CurlHandle curl = newCurlHandle();
    if (!curl) {
        response.error = "the HTTP client could not be created";
        return response;
    }
    Sink sink;
    sink.maxBytes = options.maxBytes;
    // libcurl writes its detailed failure text here; zeroing the buffer makes an empty first byte
    // mean no text was written.
    char message[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy string makes libcurl use no proxy, even one named in environment variables.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    // This lets libcurl refuse early when the server announces a larger size; the sink still
    // catches a body whose size was not announced.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, message);

    const CURLcode code = curl_easy_perform(handle);
    // The status is read even after a failure, so an error response may still carry the server's
    // status.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    // Overflow is tested first because the sink's refusal makes libcurl report a write error,
    // whose message would not mention the size limit.
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = "the answer is larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        response.error = message[0] != '\0' ? message : curl_easy_strerror(code);
    } else if (response.status < 200 || response.status > 299) {
        response.error = "the server answered with status " + std::to_string(response.status);
    } else {
        response.ok = true;
        response.body = std::move(sink.body);
    }
    return response;
}

} // namespace mkw::sim
