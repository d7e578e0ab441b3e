#pragma once
// A message of the Outbox opened again as the mail it was, so that the user can correct it and send it again: what
// the mail host does with a message whose recipient a server refused for good.

#include "sim/mail_reader.hpp"
#include "sim/outlook_app.hpp"

#include <memory>

namespace mkw::sim::outlook {

// An unsent mail item with the message's subject, plain body, recipients, sensitivity and attachments, and each
// Internet header the host does not write itself (those an add-in set) as an Internet-header property. The host's own
// listing of the item's properties (winmail.dat) is no attachment of the user's: the host writes it anew when the mail
// goes again.
std::shared_ptr<Item> reopenedMail(mail::ReadMail message);

} // namespace mkw::sim::outlook
