#include "sim/mail_account.hpp"

#include "sim/mail_outbox.hpp"
#include "sim/mail_reader.hpp"
#include "sim/mail_writer.hpp"

namespace mkw::sim::mail {

MailAccount::MailAccount(std::filesystem::path outbox, const platform::Clock& clock, Transcript& transcript)
    : outbox_(std::move(outbox)), clock_(clock), transcript_(transcript)
{
}

const MailAccount::SentMail& MailAccount::send(const outlook::Item& item)
{
    const auto now = clock_.now();
    // Only what the reader takes is sent; a message surely too large is not even rendered.
    if (leastRenderedSize(item) > kMaxMailBytes) throw MailError("not sent: the message is larger than 32 MiB");
    RenderedMail rendered = renderMail(item, {sender_, now});
    if (const std::string problem = limitProblem(rendered.bytes); !problem.empty())
        throw MailError("not sent: " + problem);
    for (const SkippedHeader& skipped : rendered.skippedHeaders)
        transcript_.add("mail-header-skipped", {{"name", skipped.name}, {"reason", skipped.reason}});
    SentMail sent;
    sent.file = writeToOutbox(outbox_, rendered.bytes, now);
    sent.bytes = std::move(rendered.bytes);
    transcript_.add("mail-sent", {{"file", sent.file.filename().string()},
                                  {"size", std::to_string(sent.bytes.size())},
                                  {"recipients", std::to_string(rendered.recipients.size())}});
    if (smtp_) {
        const SmtpResult result = deliverBySmtp(*smtp_, sender_.address, rendered.recipients, sent.bytes);
        sent.delivery = result.delivered ? Delivery::delivered : Delivery::failed;
        sent.error = result.error;
        std::vector<std::pair<std::string, std::string>> fields{{"server", serverText(*smtp_)},
                                                                {"result", result.delivered ? "delivered" : "failed"}};
        if (!result.delivered) fields.emplace_back("error", result.error);
        transcript_.add("mail-delivery", std::move(fields));
    }
    lastSent_ = std::move(sent);
    return *lastSent_;
}

} // namespace mkw::sim::mail
