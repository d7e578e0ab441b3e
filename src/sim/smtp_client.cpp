#include "sim/smtp_client.hpp"

#include "sim/curl_handle.hpp"
#include "sim/smtp_replies.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace mkw::sim::mail {

namespace {

bool isHostName(std::string_view host)
{
    return !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

bool isBracketedIPv6(std::string_view host)
{
    return host.size() > 2 && host.front() == '[' && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                      c == '.';
           });
}

struct Upload {
    std::string_view remaining;
};

std::size_t supply(char* buffer, std::size_t size, std::size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const std::size_t bytes = std::min(size * count, upload->remaining.size());
    std::memcpy(buffer, upload->remaining.data(), bytes);
    upload->remaining.remove_prefix(bytes);
    return bytes;
}

// Every reply the server sends passes here, as the library reads it.
int readReplies(CURL*, curl_infotype type, char* data, std::size_t size, void* user)
{
    if (type == CURLINFO_HEADER_IN) static_cast<SmtpReplies*>(user)->read(std::string_view(data, size));
    return 0;
}

struct ListRelease {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string angled(const std::string& address)
{
    return "<" + address + ">";
}

} // namespace

std::optional<SmtpServer> parseSmtpServer(std::string_view text)
{
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    unsigned number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
        return std::nullopt;
    if (!isHostName(host) && !isBracketedIPv6(host)) return std::nullopt;
    return SmtpServer{std::string(host), static_cast<std::uint16_t>(number)};
}

std::string serverText(const SmtpServer& server)
{
    return server.host + ":" + std::to_string(server.port);
}

SmtpResult deliverBySmtp(const SmtpServer& server, const std::string& from, const std::vector<std::string>& recipients,
                         std::string_view message, const SmtpPatience& patience)
{
    if (recipients.empty()) return {false, "The message has no recipients"};
    const CurlHandle curl = newCurlHandle();
    if (!curl) return {false, "The SMTP client could not be created"};
    std::unique_ptr<curl_slist, ListRelease> rcpt;
    for (const std::string& recipient : recipients) {
        curl_slist* longer = curl_slist_append(rcpt.get(), angled(recipient).c_str());
        if (!longer) return {false, "Out of memory"};
        rcpt.release();
        rcpt.reset(longer);
    }
    const std::string url = "smtp://" + serverText(server);
    const std::string mailFrom = angled(from);
    Upload upload{message};
    SmtpReplies replies;
    char detail[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(patience.connect.count()));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(patience.reply.count()));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, patience.lowSpeedBytesPerSecond);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(patience.lowSpeedTime.count()));
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, supply);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, readReplies);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &replies);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L); // the replies reach readReplies only so
    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK) return {true, {}};
    if (!replies.refusal().empty()) return {false, "The server responded: " + replies.refusal()};
    return {false, detail[0] != '\0' ? detail : curl_easy_strerror(code)};
}

} // namespace mkw::sim::mail
