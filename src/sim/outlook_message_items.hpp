#pragma once
// Mail items the mail host makes from a message read from the wire: a received mail as the explorer shows it, and a
// message of the Outbox opened again as the mail it was, so that the user can correct it and send it again (what the
// host does with a message whose recipient a server refused for good).

#include "sim/mail_reader.hpp"
#include "sim/outlook_app.hpp"

#include <memory>

namespace mkw::sim::outlook {

// A saved mail item with the message's subject, plain body, recipients and sensitivity; each of the message's
// headers as an Internet-header property (the first of each name), readable through the property accessor; and its
// attachments with their exact bytes under the names the message gives. A message handed over whole (moved) gives
// its attachments up rather than being copied.
std::shared_ptr<Item> receivedItem(mail::ReadMail message);

// An unsent mail item as above, but with only the headers the host does not write itself (those an add-in set), and
// without the host's own listing of the item's properties (winmail.dat), which is no attachment of the user's: the
// host writes it anew when the mail goes again.
std::shared_ptr<Item> reopenedMail(mail::ReadMail message);

} // namespace mkw::sim::outlook
