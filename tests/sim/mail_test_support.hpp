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
    // What the server does with a message (see smtp_peer.py): take it, refuse its recipients (550), refuse it at its
    // end (554), take it a while after its end, or never answer its end.
    enum class Behaviour { accept, reject, refuse, slow, silent };

    explicit SmtpPeer(const std::filesystem::path& folder, Behaviour behaviour = Behaviour::accept, double seconds = 0)
        : folder_(folder), process_(arguments(folder, behaviour, seconds))
    {
    }

    sim::mail::SmtpServer server() const
    {
        return {"127.0.0.1", static_cast<std::uint16_t>(std::stoi(process_.firstLine()))};
    }

    // The n-th message (from 1) once it has arrived; nullopt when it has not within 10 s.
    std::optional<Received> waitFor(int n) const
    {
        const auto envelope = folder_ / (std::to_string(n) + ".json");
        for (int tries = 0; tries < 200 && !std::filesystem::exists(envelope); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!std::filesystem::exists(envelope)) return std::nullopt;
        const auto json = json::parse_strict(readFile(envelope));
        Received received{json.get_string("mail_from"), {}, readFile(folder_ / (std::to_string(n) + ".eml"))};
        for (const auto& rcpt : json.find("rcpt_tos")->items())
            received.rcptTos.push_back(rcpt.as_string());
        return received;
    }

private:
    static std::vector<std::string> arguments(const std::filesystem::path& folder, Behaviour behaviour, double seconds)
    {
        std::filesystem::create_directories(folder);
        static constexpr const char* kNames[] = {"accept", "reject", "refuse", "slow", "silent"};
        return {"/usr/bin/python3", MKW_SOURCE_DIR "/tests/sim/smtp_peer.py", folder.string(),
                kNames[static_cast<int>(behaviour)], std::to_string(seconds)};
    }
    std::filesystem::path folder_;
    PeerProcess process_;
};

} // namespace mkw::test
