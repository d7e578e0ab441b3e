#include "sim/outlook_message_items.hpp"

#include "platform/mail_header_names.hpp"

namespace mkw::sim::outlook {

namespace {

// A mail item with the message's subject, plain body, recipients and sensitivity, and the first header of each name
// that `carried` keeps as an Internet-header property.
template <typename Carried> std::shared_ptr<Item> mailOf(mail::ReadMail& message, Carried carried)
{
    auto item = std::make_shared<Item>(ol::olMail);
    item->setSubject(message.subject);
    item->setBody(message.body);
    item->setSensitivity(message.sensitivity);
    item->to = std::move(message.to);
    item->cc = std::move(message.cc);
    for (const mail::MailHeader& header : message.headers) {
        const std::string name = MapiPropertyStore::headerName(header.name);
        if (carried(header.name) && !item->mapiProperties.has(name))
            item->mapiProperties.set(name, platform::Variant::fromText(header.value));
    }
    return item;
}

} // namespace

std::shared_ptr<Item> receivedItem(mail::ReadMail message)
{
    auto item = mailOf(message, [](std::string_view) { return true; });
    for (mail::MailAttachment& attachment : message.attachments)
        item->attachments->attach(std::move(attachment.fileName), std::move(attachment.content));
    item->Save();
    return item;
}

std::shared_ptr<Item> reopenedMail(mail::ReadMail message)
{
    auto item = mailOf(message, [](std::string_view name) { return !ol::isHeaderTheHostWrites(name); });
    // The attachments are the parts marked as such, in the same order.
    std::size_t next = 0;
    for (const mail::MailPart& part : message.parts) {
        if (!part.attachment) continue;
        mail::MailAttachment& attachment = message.attachments.at(next++);
        if (part.contentType != "application/ms-tnef")
            item->attachments->attach(std::move(attachment.fileName), std::move(attachment.content));
    }
    return item;
}

} // namespace mkw::sim::outlook
