/*
 * Rebuilds an unsent mail item from an Outbox message, keeping only the headers the host does not
 * write and leaving out the TNEF part among the attachments; unlike a received item, it is not
 * saved.
 */
#include "sim/outlook_reopened_mail.hpp"

#include "platform/mail_header_names.hpp"

namespace mkw::sim::outlook {

std::shared_ptr<Item> reopenedMail(mail::ReadMail message)
{
    auto item = std::make_shared<Item>(ol::olMail);
    item->setSubject(message.subject);
    item->setBody(message.body);
    item->setSensitivity(message.sensitivity);
    item->to = std::move(message.to);
    item->cc = std::move(message.cc);
    for (const mail::MailHeader& header : message.headers) {
        const std::string name = MapiPropertyStore::headerName(header.name);
        if (!ol::isHeaderTheHostWrites(header.name) && !item->mapiProperties.has(name))
            item->mapiProperties.set(name, platform::Variant::fromText(header.value));
    }
    // The attachments are the parts marked as such, in the same order.
    std::size_t next = 0;
    for (const mail::MailPart& part : message.parts) {
        if (!part.attachment) continue;
        mail::MailAttachment& attachment = message.attachments.at(next++);
        // The TNEF part still uses up its attachment entry, so the later parts stay paired with
        // their own entries.
        if (part.contentType != "application/ms-tnef")
            item->attachments->attach(std::move(attachment.fileName), std::move(attachment.content));
    }
    return item;
}

} // namespace mkw::sim::outlook
