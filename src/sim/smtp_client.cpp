#include "sim/smtp_client.hpp"

#include "sim/curl_handle.hpp"
#include "sim/smtp_replies.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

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

// The message on its way out, and how fast it goes.
class Transfer {
public:
    Transfer(std::string_view message, const SmtpPatience& patience)
        : remaining_(message), wireBytes_(wireSize(message)), patience_(patience)
    {
    }

    // The library asks for the next bytes: the data phase has begun.
    std::size_t supply(char* buffer, std::size_t room)
    {
        if (!started_) {
            started_ = true;
            windowStart_ = std::chrono::steady_clock::now();
        }
        const std::size_t bytes = std::min(room, remaining_.size());
        std::memcpy(buffer, remaining_.data(), bytes);
        remaining_.remove_prefix(bytes);
        return bytes;
    }

    // The library tells what it wrote out so far; false ends the transfer as too slow. The low-speed rule holds only
    // while the message moves: before it, and once all of it is written, the wait is for a reply, which has its own
    // patience (a server may scan a message for minutes before it answers, and a slow link may take long to carry
    // what the sender's system took at once).
    bool progress(curl_off_t written)
    {
        written_ = written;
        if (!started_ || sent()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - windowStart_ < patience_.lowSpeedTime) return true;
        if (written - windowWritten_ < patience_.lowSpeedBytesPerSecond * patience_.lowSpeedTime.count()) {
            tooSlow_ = true;
            return false;
        }
        windowStart_ = now;
        windowWritten_ = written;
        return true;
    }

    bool started() const { return started_; }
    // The library took the whole message and wrote it out.
    bool sent() const { return remaining_.empty() && written_ >= wireBytes_; }
    bool tooSlow() const { return tooSlow_; }

private:
    // Every line that starts with a dot goes with one more (RFC 5321 section 4.5.2).
    static curl_off_t wireSize(std::string_view message)
    {
        curl_off_t size = static_cast<curl_off_t>(message.size());
        for (std::size_t i = 0; i < message.size(); ++i)
            if (message[i] == '.' && (i == 0 || (i >= 2 && message[i - 2] == '\r' && message[i - 1] == '\n'))) ++size;
        return size;
    }

    std::string_view remaining_;
    const curl_off_t wireBytes_;
    const SmtpPatience& patience_;
    bool started_ = false;
    bool tooSlow_ = false;
    std::chrono::steady_clock::time_point windowStart_;
    curl_off_t windowWritten_ = 0;
    curl_off_t written_ = 0;
};

std::size_t supply(char* buffer, std::size_t size, std::size_t count, void* user)
{
    return static_cast<Transfer*>(user)->supply(buffer, size * count);
}

int watchProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t written)
{
    return static_cast<Transfer*>(user)->progress(written) ? 0 : 1;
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

std::string counted(long long count, const char* unit)
{
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// What failed, in the user's words, when the server refused nothing; empty when the library's own text says it best.
// Once the whole message went, the server may have it even without a reply.
std::string failure(CURLcode code, const Transfer& transfer, const SmtpPatience& patience)
{
    if (transfer.tooSlow())
        return "The message went out too slowly: less than " + counted(patience.lowSpeedBytesPerSecond, "byte") +
               " a second for " + counted(patience.lowSpeedTime.count(), "second") + ".";
    const bool lost = code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR || code == CURLE_GOT_NOTHING;
    if (lost && transfer.sent())
        return "The connection to the server was lost after the whole message was sent, before the server confirmed "
               "it: the server may have received it.";
    if (lost && transfer.started()) return "The connection to the server was lost while the message was being sent.";
    if (lost) return "The connection to the server was lost before the message was sent.";
    if (code == CURLE_OPERATION_TIMEDOUT && transfer.sent())
        return "The server did not confirm the message within " + counted(patience.reply.count(), "second") +
               " after the whole message was sent: the server may have received it.";
    return {};
}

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
    Transfer transfer(message, patience);
    SmtpReplies replies;
    char detail[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(patience.connect.count()));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(patience.reply.count()));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, watchProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, supply);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, readReplies);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &replies);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L); // the replies reach readReplies only so
    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK) return {true, {}};
    if (!replies.refusal().empty()) return {false, "The server responded: " + replies.refusal()};
    if (std::string told = failure(code, transfer, patience); !told.empty()) return {false, std::move(told)};
    return {false, detail[0] != '\0' ? detail : curl_easy_strerror(code)};
}

} // namespace mkw::sim::mail
