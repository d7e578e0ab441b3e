#pragma once
// Peers of the mail tests: python3's email package reading a message file, and an SMTP server (aiosmtpd) on
// 127.0.0.1 that keeps what it receives.

#include "sim/smtp_client.hpp"
#include "support/peer_process.hpp"
#include "support/test_files.hpp"
#include "text/ascii_case.hpp"

#include "json/parser.hpp"
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mkw::test {

inline std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// What python3's email package reads in a message.
struct PeerMail {
    struct Part {
        std::string type;
        std::optional<std::string> filename;
        std::string disposition;
        std::string charset;
        std::string content; // decoded bytes
    };
    struct Mailbox {
        std::string field; // "From", "To" or "Cc"
        std::string name;
        std::string address;
    };
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<Mailbox> mailboxes;
    std::vector<std::string> defects;
    std::vector<Part> parts;

    // The values of every header of that name (ignoring case), in order.
    std::vector<std::string> values(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const auto& [key, value] : headers)
            if (text::equalsIgnoringAsciiCase(key, name)) found.push_back(value);
        return found;
    }
    std::string value(const std::string& name) const
    {
        auto found = values(name);
        return found.size() == 1 ? found.front() : "(" + std::to_string(found.size()) + " headers)";
    }
};

// One python3 run reads them all.
inline std::vector<PeerMail> pythonReads(const std::vector<std::filesystem::path>& files)
{
    std::string command = "/usr/bin/python3 " MKW_SOURCE_DIR "/tests/sim/mail_peer.py";
    for (const auto& file : files)
        command += " " + quoted(file);
    std::vector<PeerMail> mails;
    const json::Value read = json::parse_strict(run(command));
    for (const auto& json : read.items()) {
        PeerMail mail;
        for (const auto& header : json.find("headers")->items())
            mail.headers.emplace_back(header.string_at(0), header.string_at(1));
        for (const auto& mailbox : json.find("mailboxes")->items())
            mail.mailboxes.push_back({mailbox.string_at(0), mailbox.string_at(1), mailbox.string_at(2)});
        for (const auto& defect : json.find("defects")->items())
            mail.defects.push_back(defect.as_string());
        for (const auto& part : json.find("parts")->items()) {
            PeerMail::Part read{part.get_string("type"), std::nullopt, part.get_string("disposition"),
                                part.get_string("charset"), fromHex(part.get_string("content"))};
            if (part.find("filename") && part.find("filename")->is_string())
                read.filename = part.get_string("filename");
            mail.parts.push_back(std::move(read));
        }
        mails.push_back(std::move(mail));
    }
    return mails;
}

inline PeerMail pythonReads(const std::filesystem::path& file)
{
    return pythonReads(std::vector<std::filesystem::path>{file}).at(0);
}

// The message bytes with bare line ends, for comparing texts whatever line ends a peer keeps.
inline std::string lfLines(std::string text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// aiosmtpd on a port the system chooses; keeps each message it takes in its folder.
class SmtpPeer {
public:
    struct Received {
        std::string mailFrom;
        std::vector<std::string> rcptTos;
        std::string bytes;
    };
    // What the server does (see smtp_peer.py): take each message, refuse every recipient (550), refuse the
    // recipients whose address starts with "unknown" for good (550) or for the time being (450), refuse each message
    // at its end (554), answer its end with a reply of two codes, take it `amount` seconds after its end, never answer
    // its end, keep it but close the connection at its end without a reply, close the connection at the first
    // recipient, hold each reply to a message's end until two wait at once, answer EHLO with 502 or `amount` seconds
    // late, never answer QUIT (and tell it, goodbyeCame()), or take it through a link that carries `amount` bytes a
    // second. Behaviours combine.
    enum class Behaviour {
        accept,
        reject,
        rejectUnknown,
        deferUnknown,
        refuse,
        mixedReply,
        slow,
        silent,
        drop,
        hangup,
        gate,
        noEhlo,
        lateEhlo,
        muteGoodbye,
        trickle
    };

    explicit SmtpPeer(const std::filesystem::path& folder, Behaviour behaviour = Behaviour::accept, double amount = 0)
        : SmtpPeer(folder, std::vector<Behaviour>{behaviour}, amount)
    {
    }
    SmtpPeer(const std::filesystem::path& folder, const std::vector<Behaviour>& behaviours, double amount = 0)
        : folder_(folder), process_(arguments(folder, behaviours, amount))
    {
    }

    sim::mail::SmtpServer server() const
    {
        return {"127.0.0.1", static_cast<std::uint16_t>(std::stoi(process_.firstLine()))};
    }

    // How many messages the server kept so far. It keeps each before it replies, so a message whose reply the client
    // read is counted.
    std::size_t kept() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            count += entry.path().extension() == ".json";
        return count;
    }

    // Whether a client said goodbye (QUIT) to a server that never answers it, waiting up to a minute for it.
    bool goodbyeCame() const { return waitForFile(folder_ / "goodbye"); }

    // The n-th message (from 1) once it has arrived; nullopt when it has not within a minute.
    std::optional<Received> waitFor(int n) const
    {
        const auto envelope = folder_ / (std::to_string(n) + ".json");
        if (!waitForFile(envelope)) return std::nullopt;
        const auto json = json::parse_strict(readFile(envelope));
        Received received{json.get_string("mail_from"), {}, readFile(folder_ / (std::to_string(n) + ".eml"))};
        for (const auto& rcpt : json.find("rcpt_tos")->items())
            received.rcptTos.push_back(rcpt.as_string());
        return received;
    }

private:
    // A cap no correct run comes near, even on a loaded machine; the wait ends as soon as the file is there.
    static bool waitForFile(const std::filesystem::path& file)
    {
        for (int tries = 0; tries < 1200 && !std::filesystem::exists(file); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return std::filesystem::exists(file);
    }
    static std::vector<std::string> arguments(const std::filesystem::path& folder,
                                              const std::vector<Behaviour>& behaviours, double amount)
    {
        std::filesystem::create_directories(folder);
        static constexpr const char* kNames[] = {
            "accept", "reject", "reject-unknown", "defer-unknown", "refuse",    "mixed-reply",  "slow",   "silent",
            "drop",   "hangup", "gate",           "no-ehlo",       "late-ehlo", "mute-goodbye", "trickle"};
        std::string joined;
        for (const Behaviour behaviour : behaviours)
            joined += (joined.empty() ? "" : "+") + std::string(kNames[static_cast<int>(behaviour)]);
        return {"/usr/bin/python3", MKW_SOURCE_DIR "/tests/sim/smtp_peer.py", folder.string(), joined,
                std::to_string(amount)};
    }
    std::filesystem::path folder_;
    PeerProcess process_;
};

} // namespace mkw::test
