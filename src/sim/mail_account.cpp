#include "sim/mail_account.hpp"

#include "sim/mail_outbox.hpp"
#include "sim/mail_reader.hpp"
#include "sim/mail_writer.hpp"

#include "json/errors.hpp"
#include "json/text_decoding.hpp"

namespace mkw::sim::mail {

MailAccount::MailAccount(Folders folders, const platform::Clock& clock, Transcript& transcript, platform::Ui& user)
    : folders_(std::move(folders)), clock_(clock), transcript_(transcript), user_(user)
{
}

void MailAccount::requireRecipients(const outlook::Item& item)
{
    if (item.to.empty() && item.cc.empty()) refuse("it has no recipients");
}

const MailAccount::SentMail& MailAccount::send(const outlook::Item& item)
{
    const auto now = clock_.now();
    // Only what the reader takes is sent; a message surely too large is not even rendered. The formatted body goes
    // along when the message can hold it; else the text goes alone, its formatting lost but every word kept.
    if (leastRenderedSize(item, BodyForm::text) > kMaxMailBytes) refuse("the message is larger than 32 MiB");
    const bool htmlFits = leastRenderedSize(item, BodyForm::textAndHtml) <= kMaxMailBytes;
    RenderedMail rendered = renderMail(item, {sender_, now}, htmlFits ? BodyForm::textAndHtml : BodyForm::text);
    if (htmlFits && !limitProblem(rendered.bytes).empty()) {
        rendered = {}; // the larger message goes before the smaller one is made
        rendered = renderMail(item, {sender_, now}, BodyForm::text);
    }
    if (const std::string problem = limitProblem(rendered.bytes); !problem.empty()) refuse(problem);
    for (const SkippedHeader& skipped : rendered.skippedHeaders)
        transcript_.add("mail-header-skipped", {{"name", skipped.name}, {"reason", skipped.reason}});
    SentMail sent;
    try {
        sent.file = writeToOutbox(folders_.outbox, rendered.bytes, now);
    } catch (const MailError& error) {
        transcript_.add("mail-not-stored", {{"error", error.what()}});
        notify(std::string("The message cannot be sent: it cannot be stored in the Outbox (") + error.what() + ").");
        throw;
    }
    sent.bytes = std::move(rendered.bytes);
    transcript_.add("mail-sent", {{"file", sent.file.filename().string()},
                                  {"size", std::to_string(sent.bytes.size())},
                                  {"recipients", std::to_string(rendered.recipients.size())}});
    if (smtp_) deliver(sent, rendered.recipients);
    lastSent_ = std::move(sent);
    return *lastSent_;
}

std::vector<MailAccount::SentMail> MailAccount::sendOutbox()
{
    if (!smtp_) throw MailError("no SMTP server is set");
    // What a host killed while it stored a message left goes first.
    sweepMessageFolder(folders_.outbox);
    std::vector<SentMail> results;
    for (const auto& file : messagesIn(folders_.outbox)) {
        SentMail mail{file, {}, Delivery::failed, {}};
        std::optional<ReadMail> read;
        try {
            mail.bytes = json::read_file_bytes(file, kMaxMailBytes);
            auto result = readMail(mail.bytes);
            read = std::move(result.mail);
            mail.error = result.problem;
        } catch (const json::FileError& error) {
            mail.error = error.what();
        }
        if (read) {
            deliver(mail, envelopeRecipients(read->to, read->cc));
        } else {
            transcript_.add("mail-delivery",
                            {{"file", file.filename().string()}, {"result", "failed"}, {"error", mail.error}});
            notify("The message " + file.filename().string() + " in the Outbox cannot be sent: " + mail.error);
        }
        if (lastSent_ && lastSent_->file == file) lastSent_ = mail;
        results.push_back(std::move(mail));
    }
    return results;
}

void MailAccount::deliver(SentMail& mail, const std::vector<std::string>& recipients)
{
    const SmtpResult result = deliverBySmtp(*smtp_, sender_.address, recipients, mail.bytes, patience_);
    mail.delivery = result.delivered ? Delivery::delivered : Delivery::failed;
    mail.error = result.error;
    if (!result.delivered) {
        transcript_.add("mail-delivery", {{"file", mail.file.filename().string()},
                                          {"server", serverText(*smtp_)},
                                          {"result", "failed"},
                                          {"error", result.error}});
        notify("Task '" + sender_.address + " - Sending' reported error: 'Cannot send the message. " + result.error +
               "'");
        return;
    }
    std::string folder = "Sent";
    try {
        mail.file = moveMessage(mail.file, folders_.sent);
    } catch (const MailError& error) {
        // Delivered all the same; the copy stays where the next Send/Receive delivers it again.
        folder = "Outbox";
        notify(std::string("The message was sent but stays in the Outbox: ") + error.what());
    }
    transcript_.add("mail-delivery", {{"file", mail.file.filename().string()},
                                      {"server", serverText(*smtp_)},
                                      {"result", "delivered"},
                                      {"folder", folder}});
}

void MailAccount::notify(const std::string& text)
{
    user_.messageBox({"Outlook", text, platform::MessageIcon::Error, {platform::DialogButton::Ok}});
}

void MailAccount::refuse(const std::string& reason)
{
    transcript_.add("mail-not-sent", {{"reason", reason}});
    notify("The message cannot be sent: " + reason + ".");
    throw MailError("not sent: " + reason);
}

} // namespace mkw::sim::mail
