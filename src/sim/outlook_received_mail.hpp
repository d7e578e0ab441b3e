#pragma once
// A received mail as the mail host shows it in the explorer: made from a message read from the wire.

#include "sim/mail_reader.hpp"
#include "sim/outlook_app.hpp"

#include <memory>

namespace mkw::sim::outlook {

// A saved mail item with the message's subject, plain body, recipients and sensitivity; each of the message's
// headers as an Internet-header property (the first of each name), readable through the property accessor; and its
// attachments with their exact bytes under the names the message gives.
std::shared_ptr<Item> receivedItem(const mail::ReadMail& message);

} // namespace mkw::sim::outlook
