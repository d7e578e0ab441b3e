#include "sim/smtp_client.hpp"

#include "sim/curl_handle.hpp"
#include "sim/smtp_replies.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <utility>

namespace mkw::sim::mail {

namespace {

using Clock = std::chrono::steady_clock;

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
            windowStart_ = Clock::now();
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
    bool progress(curl_off_t written, Clock::time_point now)
    {
        written_ = written;
        if (!started_ || sent()) return true;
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
    Clock::time_point windowStart_;
    curl_off_t windowWritten_ = 0;
    curl_off_t written_ = 0;
};

// One delivery as it goes: the message, the conversation, and the waits the library does not keep itself. The
// library bounds its connection phase as a whole, greeting and EHLO (and HELO) together; here the greeting alone has
// the connection's patience, so that EHLO's reply has a reply's. The goodbye gets a short wait of its own.
class Delivery {
public:
    Delivery(std::string_view message, const SmtpPatience& patience) : transfer(message, patience), patience_(patience)
    {
    }

    Transfer transfer;
    SmtpReplies replies;

    void wrote(std::string_view bytes)
    {
        replies.wrote(bytes);
        if (replies.quitting() && !goodbyeSince_) goodbyeSince_ = Clock::now();
    }

    // Called by the library while it works, at least about once a second; false ends the delivery.
    bool progress(curl_off_t written)
    {
        const auto now = Clock::now();
        if (!replies.greeted() && now - start_ >= patience_.connect) {
            noGreeting_ = true;
            return false;
        }
        if (goodbyeSince_ && now - *goodbyeSince_ >= patience_.goodbye) return false;
        return transfer.progress(written, now);
    }

    bool noGreeting() const { return noGreeting_; }

private:
    const SmtpPatience& patience_;
    const Clock::time_point start_ = Clock::now();
    std::optional<Clock::time_point> goodbyeSince_;
    bool noGreeting_ = false;
};

std::size_t supply(char* buffer, std::size_t size, std::size_t count, void* user)
{
    return static_cast<Delivery*>(user)->transfer.supply(buffer, size * count);
}

int watchProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t written)
{
    return static_cast<Delivery*>(user)->progress(written) ? 0 : 1;
}

// Every command the client sends and every reply the server sends passes here, as the library reads or writes it.
int readConversation(CURL*, curl_infotype type, char* data, std::size_t size, void* user)
{
    auto& delivery = *static_cast<Delivery*>(user);
    if (type == CURLINFO_HEADER_IN) delivery.replies.read(std::string_view(data, size));
    if (type == CURLINFO_HEADER_OUT) delivery.wrote(std::string_view(data, size));
    return 0;
}

struct ListRelease {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string counted(long long count, const char* unit)
{
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// The address of a "RCPT TO:<address>" command; empty for any other command.
std::string recipientOf(std::string_view command)
{
    constexpr std::string_view kRcpt = "RCPT TO:<";
    if (!command.starts_with(kRcpt) || !command.ends_with('>')) return {};
    return std::string(command.substr(kRcpt.size(), command.size() - kRcpt.size() - 1));
}

// What the server said when its last reply refused: the recipient it refused by name, for good (500 on) or for the
// time being.
SmtpResult refusal(const SmtpReply& reply)
{
    const std::string recipient = recipientOf(reply.command);
    if (recipient.empty()) return {false, "The server responded: " + reply.text, {}};
    if (reply.code >= 500)
        return {false, "The server refused the recipient " + recipient + ": " + reply.text, recipient};
    return {false, "The server refused the recipient " + recipient + " for the time being: " + reply.text, {}};
}

// What failed, in the user's words, when the server refused nothing; empty when the library's own text says it best.
// Once the whole message went, the server may have it even without a reply.
std::string failure(CURLcode code, const Delivery& delivery, const SmtpPatience& patience)
{
    const Transfer& transfer = delivery.transfer;
    const SmtpReplies& replies = delivery.replies;
    if (replies.last() && !replies.last()->wellFormed)
        return "The server's reply does not follow the mail protocol (" + replies.last()->text + ")" +
               (transfer.sent() ? " after the whole message was sent: the server may have received it." : ".");
    if (transfer.tooSlow())
        return "The message went out too slowly: less than " + counted(patience.lowSpeedBytesPerSecond, "byte") +
               " a second for " + counted(patience.lowSpeedTime.count(), "second") + ".";
    if (delivery.noGreeting() || (code == CURLE_OPERATION_TIMEDOUT && !replies.greeted()))
        return "The server did not greet within " + counted(patience.connect.count(), "second") + ".";
    const bool lost = code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR || code == CURLE_GOT_NOTHING;
    if (lost && transfer.sent())
        return "The connection to the server was lost after the whole message was sent, before the server confirmed "
               "it: the server may have received it.";
    if (lost && transfer.started()) return "The connection to the server was lost while the message was being sent.";
    if (lost) return "The connection to the server was lost before the message was sent.";
    if (code == CURLE_OPERATION_TIMEDOUT && transfer.sent())
        return "The server did not confirm the message within " + counted(patience.reply.count(), "second") +
               " after the whole message was sent: the server may have received it.";
    if (code == CURLE_OPERATION_TIMEDOUT)
        return "The server did not reply" + (replies.awaited().empty() ? "" : " to " + replies.awaited()) + " within " +
               counted(patience.reply.count(), "second") + ".";
    return {};
}

// Says goodbye on a connection the library left open, as it does after a delivery the server took: QUIT, and a short
// wait for its reply, which changes nothing. The connection is then shut, so that the library's own goodbye, when the
// handle goes, fails at once instead of waiting for its reply as long as any reply may take.
void sayGoodbye(CURL* handle, std::chrono::seconds patience)
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(handle, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD) return;
    constexpr std::string_view kQuit = "QUIT\r\n";
    if (::send(socket, kQuit.data(), kQuit.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kQuit.size())) {
        pollfd reply{socket, POLLIN, 0};
        if (::poll(&reply, 1, static_cast<int>(std::chrono::milliseconds(patience).count())) > 0) {
            char drained[512];
            (void)!::recv(socket, drained, sizeof drained, MSG_DONTWAIT);
        }
    }
    ::shutdown(socket, SHUT_RDWR);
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
                         std::string_view message, const SmtpPatience& patience, const std::function<void()>& accepted)
{
    if (recipients.empty()) return {false, "The message has no recipients", {}};
    const CurlHandle curl = newCurlHandle();
    if (!curl) return {false, "The SMTP client could not be created", {}};
    std::unique_ptr<curl_slist, ListRelease> rcpt;
    for (const std::string& recipient : recipients) {
        curl_slist* longer = curl_slist_append(rcpt.get(), angled(recipient).c_str());
        if (!longer) return {false, "Out of memory", {}};
        rcpt.release();
        rcpt.reset(longer);
    }
    const std::string url = "smtp://" + serverText(server);
    const std::string mailFrom = angled(from);
    Delivery delivery(message, patience);
    char detail[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Only a bound behind the greeting's and each reply's own waits, which the delivery keeps.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>((patience.connect + 2 * patience.reply).count()));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(patience.reply.count()));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, watchProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &delivery);
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, rcpt.get());
    // One refused recipient ends the delivery: the message never reaches only some of them.
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 0L);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, supply);
    curl_easy_setopt(handle, CURLOPT_READDATA, &delivery);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, readConversation);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &delivery);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L); // the conversation reaches readConversation only so
    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK && accepted) accepted();
    sayGoodbye(handle, patience.goodbye);
    if (code == CURLE_OK) return {true, {}, {}};
    const auto& last = delivery.replies.last();
    if (last && last->wellFormed && last->code >= 400) return refusal(*last);
    if (std::string told = failure(code, delivery, patience); !told.empty()) return {false, std::move(told), {}};
    return {false, detail[0] != '\0' ? detail : curl_easy_strerror(code), {}};
}

} // namespace mkw::sim::mail
