/*
 * Builds a saved mail item from a message read from the wire, keeping every header as an
 * Internet-header property and moving the message's attachments into the item.
 */
#include "sim/outlook_received_mail.hpp"

namespace mkw::sim::outlook {

std::shared_ptr<Item> receivedItem(mail::ReadMail message)
{
    auto item = std::make_shared<Item>(ol::olMail);
    item->setSubject(message.subject);
    item->setBody(message.body);
    item->setSensitivity(message.sensitivity);
    item->to = message.to;
    item->cc = message.cc;
    for (const mail::MailHeader& header : message.headers) {
        const std::string name = MapiPropertyStore::headerName(header.name);
        // A later header of the same name is dropped, so the first one read wins.
        if (!item->mapiProperties.has(name)) item->mapiProperties.set(name, platform::Variant::fromText(header.value));
    }
    for (mail::MailAttachment& attachment : message.attachments)
        item->attachments->attach(std::move(attachment.fileName), std::move(attachment.content));
    item->Save();
    return item;
}

} // namespace mkw::sim::outlook
