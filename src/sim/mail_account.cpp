/*
 * Renders an item, stores it in the Outbox and, when an SMTP server is set, delivers it and moves
 * it to Sent. send handles a fresh item: it checks the size limits, picks the body form, writes
 * the Outbox file, drops the item's earlier copy and delivers. sendOutbox sweeps the folder and
 * passes each listed file to sendFromOutbox, which claims it, reads it back and delivers it. Both
 * paths meet in deliver, whose callback moves the file to Sent before the session ends. A refused
 * recipient leaves the Outbox claim on an item until that item's next send discards it.
 */
#include "sim/mail_account.hpp"

#include "sim/mail_outbox.hpp"
#include "sim/mail_reader.hpp"
#include "sim/mail_writer.hpp"
#include "sim/outlook_message_items.hpp"

#include "json/errors.hpp"
#include "json/text_decoding.hpp"

namespace mkw::sim::mail {

// Keeps references to the clock, transcript and UI, so each must outlive the account; only the
// folders are owned.
MailAccount::MailAccount(Folders folders, const platform::Clock& clock, Transcript& transcript, platform::Ui& user)
    : folders_(std::move(folders)), clock_(clock), transcript_(transcript), user_(user)
{
}

void MailAccount::requireRecipients(const outlook::Item& item)
{
    // Cc alone is enough; only when both lists are empty does refuse tell the user and raise
    // MailError.
    if (item.to.empty() && item.cc.empty()) refuse("it has no recipients");
}

const MailAccount::SentMail& MailAccount::send(outlook::Item& item)
{
    // One timestamp serves every render of this send, so the text-only retry carries the same date
    // as the first attempt.
    const auto now = clock_.now();
    // Only what the reader takes is sent; a message surely too large is not even rendered. The formatted body goes
    // along when the message can hold it; else the text goes alone, its formatting lost but every word kept.
    if (leastRenderedSize(item, BodyForm::text) > kMaxMailBytes) refuse("the message is larger than 32 MiB");
    // A message whose formatted body cannot fit is rendered once, as text; otherwise the formatted
    // form is tried first.
    const bool htmlFits = leastRenderedSize(item, BodyForm::textAndHtml) <= kMaxMailBytes;
    RenderedMail rendered = renderMail(item, {sender_, now}, htmlFits ? BodyForm::textAndHtml : BodyForm::text);
    // The least size is only a bound, so the full render can still break a reader limit; then the
    // text form is tried before refusing.
    if (htmlFits && !limitProblem(rendered.bytes).empty()) {
        rendered = {}; // the larger message goes before the smaller one is made
        rendered = renderMail(item, {sender_, now}, BodyForm::text);
    }
    // Whichever form was kept must pass the limits itself; the problem limitProblem reports
    // becomes the refusal's reason.
    if (const std::string problem = limitProblem(rendered.bytes); !problem.empty()) refuse(problem);
    // Skipped headers are logged, not refused: the message still goes out without them.
    for (const SkippedHeader& skipped : rendered.skippedHeaders)
        transcript_.add("mail-header-skipped", {{"name", skipped.name}, {"reason", skipped.reason}});
    std::optional<OutboxClaim> stored;
    try {
        stored = writeToOutbox(folders_.outbox, rendered.bytes, now);
    } catch (const MailError& error) {
        transcript_.add("mail-not-stored", {{"error", error.what()}});
        notify(std::string("The message cannot be sent: it cannot be stored in the Outbox (") + error.what() + ").");
        // Rethrown after the notice so the caller sees the same MailError; the item keeps its
        // earlier copy because discardEarlierCopy is not reached.
        throw;
    }
    // Done only after the new file is stored, so a failed write never loses the item's only Outbox
    // copy.
    discardEarlierCopy(item);
    SentMail sent{stored->file(), std::move(rendered.bytes), Delivery::none, {}};
    transcript_.add("mail-sent", {{"file", sent.file.filename().string()},
                                  {"size", std::to_string(sent.bytes.size())},
                                  {"recipients", std::to_string(rendered.recipients.size())}});
    // Without a server the message just waits in the Outbox; the empty SmtpResult has no refused
    // recipient, so send returns with delivery none.
    const SmtpResult result = smtp_ ? deliver(sent, rendered.recipients) : SmtpResult{};
    // Recorded before the refusal below, so lastSent names a stored message even when send then
    // throws.
    lastSent_ = std::move(sent);
    if (!result.refusedRecipient.empty()) {
        // The claim moves to the item and keeps the file held for its window; the item's next send
        // discards it once the corrected message is stored.
        item.outboxCopy = std::make_shared<OutboxClaim>(std::move(*stored));
        throw MailError("not sent: " + result.error);
    }
    // Refers to lastSent_, so the reference holds only until the next send or Send/Receive
    // replaces it.
    return *lastSent_;
}

std::vector<MailAccount::SentMail> MailAccount::sendOutbox(const Reopen& reopen)
{
    if (!smtp_) throw MailError("no SMTP server is set");
    // What a host killed while it stored a message left goes first.
    sweepMessageFolder(folders_.outbox);
    std::vector<SentMail> results;
    // A file that another host or a window holds yields nullopt and is left out of the results.
    for (const auto& file : messagesIn(folders_.outbox)) {
        std::optional<SentMail> mail = sendFromOutbox(file, reopen);
        if (!mail) continue;
        // When the file just handled is the one send stored last, lastSent_ follows it to its new
        // path and delivery state.
        if (lastSent_ && lastSent_->file == file) lastSent_ = *mail;
        results.push_back(std::move(*mail));
    }
    return results;
}

std::optional<MailAccount::SentMail> MailAccount::sendFromOutbox(const std::filesystem::path& file,
                                                                 const Reopen& reopen)
{
    // Starts as failed, so every early return reports a failure unless deliver overwrites it.
    SentMail mail{file, {}, Delivery::failed, {}};
    std::optional<OutboxClaim> claim;
    std::optional<ReadMail> read;
    try {
        claim = OutboxClaim::take(file);
        if (!claim) {
            // One gone since the folder was listed went with another host; one still there, another host or a
            // window holds.
            std::error_code gone;
            // With an error code, symlink_status does not throw; a vanished file does not exist,
            // so only a file still present is logged as skipped.
            if (std::filesystem::exists(std::filesystem::symlink_status(file, gone)))
                transcript_.add("mail-delivery", {{"file", file.filename().string()},
                                                  {"result", "skipped"},
                                                  {"reason", "another host, or a window, holds it"}});
            return std::nullopt;
        }
        // Read up to the mail limit; a FileError from here or a MailError from readMail ends in
        // mail.error.
        mail.bytes = json::read_file_bytes(file, kMaxMailBytes);
        auto result = readMail(mail.bytes);
        read = std::move(result.mail);
        mail.error = result.problem;
    } catch (const json::FileError& error) {
        mail.error = error.what();
    } catch (const MailError& error) {
        mail.error = error.what();
    }
    if (!read) {
        transcript_.add("mail-delivery",
                        {{"file", file.filename().string()}, {"result", "failed"}, {"error", mail.error}});
        notify("The message " + file.filename().string() + " in the Outbox cannot be sent: " + mail.error);
        return mail;
    }
    // Recipients come from the parsed To and Cc, since the stored file is all that is left of the
    // item.
    const SmtpResult result = deliver(mail, envelopeRecipients(read->to, read->cc));
    if (!result.refusedRecipient.empty()) {
        // The reopened item takes over the claim, so the file stays held while its window is open
        // and no other Send/Receive delivers it.
        auto item = outlook::reopenedMail(std::move(*read));
        item->outboxCopy = std::make_shared<OutboxClaim>(std::move(*claim));
        transcript_.add("mail-reopened", {{"file", file.filename().string()}, {"subject", item->Subject()}});
        reopen(std::move(item));
    }
    return mail;
}

SmtpResult MailAccount::deliver(SentMail& mail, const std::vector<std::string>& recipients)
{
    std::string unmoved; // why a delivered message stays in the Outbox
    const SmtpResult result = deliverBySmtp(*smtp_, sender_.address, recipients, mail.bytes, patience_, [&] {
        // Recorded before the goodbye: a host stopped while it waits for it never delivers the message again.
        try {
            // On success mail.file already points into Sent, so the transcript below names the
            // moved file.
            mail.file = moveMessage(mail.file, folders_.sent);
        } catch (const MailError& error) {
            unmoved = error.what();
        }
    });
    mail.delivery = result.delivered ? Delivery::delivered : Delivery::failed;
    mail.error = result.error;
    if (!result.delivered) {
        std::vector<std::pair<std::string, std::string>> fields{{"file", mail.file.filename().string()},
                                                                {"server", serverText(*smtp_)},
                                                                {"result", "failed"},
                                                                {"error", result.error}};
        // The refused recipient is logged only when the server named one; the notice follows the
        // host's own wording with the server's reply in it.
        if (!result.refusedRecipient.empty()) fields.emplace_back("refused", result.refusedRecipient);
        transcript_.add("mail-delivery", std::move(fields));
        std::string notice =
            "Task '" + sender_.address + " - Sending' reported error: 'Cannot send the message. " + result.error + "'";
        if (!result.refusedRecipient.empty())
            notice += " The message went to nobody; it is open in a window so that its recipients can be corrected.";
        notify(notice);
        return result;
    }
    // Delivered all the same; a copy that stays is where the next Send/Receive delivers it again.
    if (!unmoved.empty()) notify("The message was sent but stays in the Outbox: " + unmoved);
    // The folder field tells where the file ended: Outbox when the move failed though the server
    // took the message.
    transcript_.add("mail-delivery", {{"file", mail.file.filename().string()},
                                      {"server", serverText(*smtp_)},
                                      {"result", "delivered"},
                                      {"folder", unmoved.empty() ? "Sent" : "Outbox"}});
    return result;
}

// The earlier message of an item its window held goes once the item's new message is stored in its place.
void MailAccount::discardEarlierCopy(outlook::Item& item)
{
    // An item that holds no earlier copy has nothing to discard.
    if (!item.outboxCopy) return;
    try {
        item.outboxCopy->discard();
    } catch (const MailError& error) {
        notify(std::string("The earlier copy of the message stays in the Outbox: ") + error.what());
    }
    // Reset even when discard failed, so the item stops holding the old copy and the failure is
    // reported once.
    item.outboxCopy.reset();
}

void MailAccount::notify(const std::string& text)
{
    // Every notice is an error box with a single OK button, titled as the host.
    user_.messageBox({"Outlook", text, platform::MessageIcon::Error, {platform::DialogButton::Ok}});
}

void MailAccount::refuse(const std::string& reason)
{
    // Logged and shown before throwing, so a caller that catches MailError need not tell the user
    // again.
    transcript_.add("mail-not-sent", {{"reason", reason}});
    notify("The message cannot be sent: " + reason + ".");
    throw MailError("not sent: " + reason);
}

} // namespace mkw::sim::mail
