#include "host/scenario_mail.hpp"

#include "sim/mail_reader.hpp"
#include "sim/outlook_received_mail.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace mkw::host {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
using sim::mail::MailAccount;

class MailCommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void requireWords(const ScenarioCommand& command, std::size_t least, std::size_t most, const char* usage)
{
    if (command.words.size() < least || command.words.size() > most)
        throw MailCommandError(std::string("usage: ") + usage);
}

sim::outlook::Application& mailHost(OfficeHost* host, const std::string& verb)
{
    if (!host || !host->running() || !host->outlook()) throw MailCommandError(verb + " needs outlook");
    return *host->outlook();
}

sim::mail::MailAddress address(const std::string& text)
{
    auto parsed = sim::mail::parseMailAddress(text);
    if (!parsed) throw MailCommandError("not a mail address: " + text);
    return *parsed;
}

const MailAccount::SentMail& lastSent(sim::Machine& machine)
{
    const auto& sent = machine.mail().lastSent();
    if (!sent) throw MailCommandError("no mail was sent yet");
    return *sent;
}

const char* deliveryName(MailAccount::Delivery delivery)
{
    switch (delivery) {
    case MailAccount::Delivery::none:
        return "none";
    case MailAccount::Delivery::delivered:
        return "delivered";
    case MailAccount::Delivery::failed:
        return "failed";
    }
    return "";
}

void addRecipients(sim::outlook::Application& outlook, const ScenarioCommand& command, sim::Transcript& transcript)
{
    auto inspector = outlook.ActiveInspector();
    auto item = inspector ? std::dynamic_pointer_cast<sim::outlook::Item>(inspector->CurrentItem()) : nullptr;
    if (!item) throw MailCommandError("no item is open");
    std::vector<sim::mail::MailAddress> added;
    for (std::size_t i = 1; i < command.words.size(); ++i)
        added.push_back(address(command.words[i]));
    auto& field = command.words[0] == "to" ? item->to : item->cc;
    for (auto& mailbox : added) {
        transcript.add("recipient", {{"field", command.words[0]}, {"address", sim::mail::addressText(mailbox)}});
        field.push_back(std::move(mailbox));
    }
}

void showSent(sim::Machine& machine)
{
    const auto& sent = lastSent(machine);
    auto& transcript = machine.transcript();
    Fields fields{{"file", sent.file.filename().string()}, {"delivery", deliveryName(sent.delivery)}};
    if (!sent.error.empty()) fields.emplace_back("error", sent.error);
    transcript.add("sent-mail", std::move(fields));
    const auto read = sim::mail::readMail(sent.bytes);
    if (!read.mail) throw MailCommandError("the sent mail cannot be read back: " + read.problem);
    for (const auto& header : read.mail->headers)
        transcript.add("sent-header", {{"name", header.name}, {"value", header.value}});
    for (const auto& part : read.mail->parts)
        transcript.add("sent-part", {{"type", part.contentType},
                                     {"file", part.fileName},
                                     {"size", std::to_string(part.size)},
                                     {"attachment", part.attachment ? "yes" : "no"}});
}

bool expectHeader(sim::Machine& machine, const ScenarioCommand& command)
{
    requireWords(command, 4, 4, "expect header NAME VALUE");
    const std::string& name = command.words[2];
    const std::string& wanted = command.words[3];
    const auto& sent = machine.mail().lastSent();
    std::string actual = "(no mail sent)";
    if (sent) {
        const auto read = sim::mail::readMail(sent->bytes);
        const auto value = read.mail ? read.mail->header(name) : std::nullopt;
        actual = value ? *value : "(no header " + name + ")";
    }
    const std::string line = std::to_string(command.line);
    if (actual == wanted) {
        machine.transcript().add("expect-held", {{"line", line}});
        return true;
    }
    machine.transcript().add("expect-failed", {{"line", line}, {"wanted", wanted}, {"actual", actual}});
    return false;
}

// The message the command names. Of a file little more is read than the largest mail, so that an oversized file
// is refused by the reader without being read whole.
std::string messageBytes(sim::Machine& machine, const std::string& source)
{
    if (source == "sent") return lastSent(machine).bytes;
    std::ifstream in(source, std::ios::binary);
    if (!in || std::filesystem::is_directory(source)) throw MailCommandError("cannot read " + source);
    std::string bytes;
    std::vector<char> buffer(1 << 16);
    while (bytes.size() <= sim::mail::kMaxMailBytes) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    if (in.bad()) throw MailCommandError("cannot read " + source);
    return bytes;
}

void receive(sim::Machine& machine, OfficeHost* host, const ScenarioCommand& command)
{
    requireWords(command, 2, 2, "receive FILE|sent");
    auto& outlook = mailHost(host, "receive");
    const std::string& source = command.words[1];
    const auto read = sim::mail::readMail(messageBytes(machine, source));
    if (!read.mail) {
        machine.transcript().add("mail-refused", {{"file", source}, {"reason", read.problem}});
        return;
    }
    auto item = sim::outlook::receivedItem(*read.mail);
    outlook.explorer().inbox.push_back(item);
    machine.transcript().add(
        "mail-received", {{"subject", item->Subject()}, {"attachments", std::to_string(item->attachments->Count())}});
}

} // namespace

MailCommandOutcome runMailScenarioCommand(sim::Machine& machine, OfficeHost* host, const ScenarioCommand& command)
{
    const auto& words = command.words;
    const std::string& verb = words.at(0);
    const std::string second = words.size() > 1 ? words[1] : "";
    if (verb == "sender") {
        requireWords(command, 2, 2, "sender ADDRESS");
        machine.mail().setSender(address(words[1]));
        machine.transcript().add("mail-sender", {{"address", sim::mail::addressText(machine.mail().sender())}});
    } else if (verb == "smtp") {
        requireWords(command, 2, 2, "smtp HOST:PORT");
        auto server = sim::mail::parseSmtpServer(words[1]);
        if (!server) throw MailCommandError("not HOST:PORT: " + words[1]);
        machine.mail().setSmtpServer(*server);
        machine.transcript().add("mail-server", {{"server", sim::mail::serverText(*server)}});
    } else if (verb == "to" || verb == "cc") {
        if (words.size() < 2) throw MailCommandError("usage: " + verb + " ADDRESS...");
        addRecipients(mailHost(host, verb), command, machine.transcript());
    } else if (verb == "show" && second == "sent") {
        requireWords(command, 2, 2, "show sent");
        showSent(machine);
    } else if (verb == "expect" && second == "header") {
        if (!expectHeader(machine, command)) return MailCommandOutcome::expectationFailed;
    } else if (verb == "receive") {
        receive(machine, host, command);
    } else {
        return MailCommandOutcome::notMine;
    }
    return MailCommandOutcome::done;
}

std::string mailSendResult(sim::Machine& machine, bool sent)
{
    if (!sent) return "cancelled";
    const auto& last = machine.mail().lastSent();
    return last && last->delivery == MailAccount::Delivery::failed ? "undelivered" : "sent";
}

} // namespace mkw::host
