#pragma once
// A received mail as the mail host shows it in the explorer: made from a message read from the wire.

#include "sim/mail_reader.hpp"
#include "sim/outlook_app.hpp"

#include <memory>

namespace mkw::sim::outlook {

// A saved mail item with the message's subject, plain body, recipients and sensitivity; each of the message's
// headers as an Internet-header property (the first of each name), readable through the property accessor; and its
// attachments with their exact bytes under the names the message gives. A message handed over whole (moved) gives
// its attachments up rather than being copied.
std::shared_ptr<Item> receivedItem(mail::ReadMail message);

} // namespace mkw::sim::outlook
