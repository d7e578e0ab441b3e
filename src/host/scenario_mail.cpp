/*
 * Implements the mail scenario commands against the machine's simulated mail account and the
 * running host's outlook application. Addresses and servers are parsed by the mail library, and
 * text it rejects becomes a ScenarioCommandError. Sent messages are read back from their stored
 * bytes with readMail, whose result holds either a parsed mail or a problem text. send-outbox
 * stores "sent" or "undelivered" in lastResult, as save and print do, and mailSendResult gives the
 * same words for a send made by another command.
 */
#include "host/scenario_mail.hpp"

#include "sim/mail_outbox.hpp"
#include "sim/mail_reader.hpp"
#include "sim/outlook_message_items.hpp"

#include "json/errors.hpp"
#include "json/text_decoding.hpp"
#include <algorithm>
#include <stdexcept>

namespace mkw::host {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
using sim::mail::MailAccount;

sim::mail::MailAddress address(const std::string& text)
{
    auto parsed = sim::mail::parseMailAddress(text);
    // Any text parseMailAddress rejects becomes "not a mail address: TEXT".
    if (!parsed) throw ScenarioCommandError("not a mail address: " + text);
    return *parsed;
}

const MailAccount::SentMail& lastSent(sim::Machine& machine)
{
    const auto& sent = machine.mail().lastSent();
    // lastSent is empty until a message has been sent, so "show sent" and "receive sent" raise
    // until then.
    if (!sent) throw ScenarioCommandError("no mail was sent yet");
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
    // Reached only for a value outside the three enumerators; it yields an empty delivery field.
    return "";
}

void addRecipients(ScenarioContext& context, const ScenarioCommand& command)
{
    // words[0] is the verb, "to" or "cc", so the usage names the one the scenario typed.
    if (command.words.size() < 2) throw ScenarioCommandError("usage: " + command.words[0] + " ADDRESS...");
    auto item = activeItem(context.outlook(command.words[0]), "no item is open");
    std::vector<sim::mail::MailAddress> added;
    // Every address is parsed before any is added, so "to a@x bad" raises on "bad" and leaves the
    // item unchanged.
    for (std::size_t i = 1; i < command.words.size(); ++i)
        added.push_back(address(command.words[i]));
    // Any verb but "to" goes to cc; only "to" and "cc" map to this handler.
    auto& field = command.words[0] == "to" ? item->to : item->cc;
    for (auto& mailbox : added) {
        context.transcript.add("recipient",
                               {{"field", command.words[0]}, {"address", sim::mail::addressText(mailbox)}});
        field.push_back(std::move(mailbox));
    }
}

// The user deletes a recipient from the address lines of the open item.
void removeRecipient(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 2, 2, "remove-recipient ADDRESS");
    auto item = activeItem(context.outlook("remove-recipient"), "no item is open");
    // Matches the bare address exactly, case included; a display name plays no part.
    const auto named = [&](const sim::mail::MailAddress& mailbox) { return mailbox.address == command.words[1]; };
    // Both lines are searched and every matching entry is removed, so an address in both To and Cc
    // leaves both; no removal at all is an error.
    if (std::erase_if(item->to, named) + std::erase_if(item->cc, named) == 0)
        throw ScenarioCommandError("no recipient " + command.words[1]);
    context.transcript.add("recipient-removed", {{"address", command.words[1]}});
}

void showSent(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 2, 2, "show sent");
    const auto& sent = lastSent(context.machine);
    auto& transcript = context.transcript;
    Fields fields{{"file", sent.file.filename().string()},
                  {"folder", sent.file.parent_path().filename().string()},
                  {"delivery", deliveryName(sent.delivery)}};
    // The error field is added only when the account recorded one, so an entry without it has just
    // file, folder and delivery.
    if (!sent.error.empty()) fields.emplace_back("error", sent.error);
    transcript.add("sent-mail", std::move(fields));
    const auto read = sim::mail::readMail(sent.bytes);
    // The sent-mail entry is already written when reading back fails, so the transcript shows the
    // file before the error.
    if (!read.mail) throw ScenarioCommandError("the sent mail cannot be read back: " + read.problem);
    for (const auto& header : read.mail->headers)
        transcript.add("sent-header", {{"name", header.name}, {"value", header.value}});
    for (const auto& part : read.mail->parts)
        transcript.add("sent-part", {{"type", part.contentType},
                                     {"file", part.fileName},
                                     {"size", std::to_string(part.size)},
                                     {"attachment", part.attachment ? "yes" : "no"}});
}

void expectHeader(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 4, 4, "expect header NAME VALUE");
    const std::string& name = command.words[2];
    const std::string& wanted = command.words[3];
    const auto& sent = context.machine.mail().lastSent();
    // Never raises for a missing mail or header; the placeholder becomes the actual text, so the
    // expectation fails with it shown, e.g. "(no header X-Mark)".
    std::string actual = "(no mail sent)";
    if (sent) {
        const auto read = sim::mail::readMail(sent->bytes);
        // A stored mail that readMail cannot parse gives the same "(no header NAME)" as a missing
        // header.
        const auto value = read.mail ? read.mail->header(name) : std::nullopt;
        actual = value ? *value : "(no header " + name + ")";
    }
    context.expectation(command, actual == wanted, wanted, actual);
}

// The message the command names. A file larger than the largest mail cannot be read (json::FileError "cannot read
// FILE: too large: more than N bytes"), as every file a command reads past its cap; none is read whole.
std::string messageBytes(sim::Machine& machine, const std::string& source)
{
    // The word "sent" always means the last sent message, so a file named "sent" in the working
    // folder cannot be received this way.
    if (source == "sent") return lastSent(machine).bytes;
    // A json::FileError from this read is not caught in receive and reaches its caller unchanged.
    return json::read_limited_file(source, sim::mail::kMaxMailBytes);
}

void receive(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 2, 2, "receive FILE|sent");
    sim::Machine& machine = context.machine;
    // Fetched before the message is read, so a run without outlook fails before any file is
    // touched.
    auto& outlook = context.outlook("receive");
    const std::string& source = command.words[1];
    auto read = sim::mail::readMail(messageBytes(machine, source));
    // A message readMail refuses is logged as mail-refused rather than raised, and the inbox is
    // left as it was.
    if (!read.mail) {
        machine.transcript().add("mail-refused", {{"file", source}, {"reason", read.problem}});
        return;
    }
    auto item = sim::outlook::receivedItem(std::move(*read.mail));
    // The new item goes to the end of the explorer's inbox list.
    outlook.explorer().inbox.push_back(item);
    machine.transcript().add(
        "mail-received", {{"subject", item->Subject()}, {"attachments", std::to_string(item->attachments->Count())}});
}

void sender(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 2, 2, "sender ADDRESS");
    context.machine.mail().setSender(address(command.words[1]));
    // The transcript shows the sender as the account holds it after setSender, in addressText
    // form.
    context.transcript.add("mail-sender", {{"address", sim::mail::addressText(context.machine.mail().sender())}});
}

void smtp(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 2, 2, "smtp HOST:PORT");
    auto server = sim::mail::parseSmtpServer(command.words[1]);
    if (!server) throw ScenarioCommandError("not HOST:PORT: " + command.words[1]);
    context.machine.mail().setSmtpServer(*server);
    context.transcript.add("mail-server", {{"server", sim::mail::serverText(*server)}});
}

// The mail folder a command names.
std::filesystem::path mailFolder(sim::Machine& machine, const std::string& name)
{
    const auto& folders = machine.mail().folders();
    // Names are matched exactly, so "outbox" or "Drafts" raise the error that lists the two valid
    // names.
    if (name == "Outbox") return folders.outbox;
    if (name == "Sent") return folders.sent;
    throw ScenarioCommandError("no mail folder " + name + " (Outbox or Sent)");
}

void showFolder(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 3, 3, "show folder Outbox|Sent");
    const std::string& folder = command.words[2];
    for (const auto& file : sim::mail::messagesIn(mailFolder(context.machine, folder))) {
        std::string subject;
        // A file that cannot be read, or is over the mail cap, gives its error text as the
        // subject, so one bad file does not stop the listing.
        try {
            const auto read = sim::mail::readMail(json::read_file_bytes(file, sim::mail::kMaxMailBytes));
            subject = read.mail ? read.mail->subject : "(" + read.problem + ")";
        } catch (const json::FileError& error) {
            subject = std::string("(") + error.what() + ")";
        }
        context.transcript.add("folder-mail",
                               {{"folder", folder}, {"file", file.filename().string()}, {"subject", subject}});
    }
}

void expectFolder(ScenarioContext& context, const ScenarioCommand& command)
{
    requireWords(command, 4, 4, "expect folder Outbox|Sent N");
    const std::uint64_t actual = sim::mail::messagesIn(mailFolder(context.machine, command.words[2])).size();
    // The folder is counted before N is parsed, so an unknown folder is reported ahead of a bad
    // number.
    const std::uint64_t wanted = parseNumber(command.words[3], "number");
    context.expectation(command, actual == wanted, std::to_string(wanted), std::to_string(actual));
}

// The host's Send/Receive: the result is "undelivered" when a message it tried stays in the Outbox, else "sent".
void sendOutbox(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 1);
    auto& outlook = context.outlook("send-outbox");
    context.transcript.add("event", {{"event", "SendReceive"}});
    std::vector<MailAccount::SentMail> results;
    try {
        // A MailError thrown during Send/Receive is raised again as ScenarioCommandError with the
        // same text.
        results = outlook.sendReceive();
    } catch (const sim::mail::MailError& error) {
        throw ScenarioCommandError(error.what());
    }
    // all_of holds for an empty list, so Send/Receive with nothing in the Outbox is "sent"; any
    // message with delivery none or failed makes it "undelivered".
    const bool allDelivered = std::all_of(results.begin(), results.end(), [](const auto& mail) {
        return mail.delivery == MailAccount::Delivery::delivered;
    });
    context.lastResult = allDelivered ? "sent" : "undelivered";
    context.transcript.add("result", {{"send-outbox", context.lastResult}});
}

constexpr ScenarioVerb kVerbs[] = {
    {"sender", sender},
    {"smtp", smtp},
    {"to", addRecipients},
    {"cc", addRecipients},
    {"remove-recipient", removeRecipient},
    {"show sent", showSent},
    {"expect header", expectHeader},
    {"receive", receive},
    {"show folder", showFolder},
    {"expect folder", expectFolder},
    {"send-outbox", sendOutbox},
};

} // namespace

ScenarioVerbs mailScenarioVerbs()
{
    return kVerbs;
}

std::string mailSendResult(sim::Machine& machine, bool sent)
{
    // Example: sent true with a last mail whose delivery is failed gives "undelivered"; delivery
    // none or delivered, or no last mail at all, gives "sent".
    if (!sent) return "cancelled";
    const auto& last = machine.mail().lastSent();
    return last && last->delivery == MailAccount::Delivery::failed ? "undelivered" : "sent";
}

} // namespace mkw::host
