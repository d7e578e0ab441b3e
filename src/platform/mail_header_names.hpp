#pragma once
// Which Internet headers a mail host sends when an add-in sets them on an item through its property accessor. A
// header goes out only under a field name: 1 to kMaxHeaderNameLength characters of printable ASCII without ':', so
// that the name, the colon and a blank fit one line of 998 characters. A header the host writes itself (From, To,
// Cc, Subject, Date, Message-ID, MIME-Version, Sensitivity, and every Content- header) is never taken from the item:
// the host's own stands. Names are compared without regard to letter case, as mail compares them.

#include <cstddef>
#include <string_view>

namespace mkw::platform::outlook {

inline constexpr std::size_t kMaxHeaderNameLength = 996;

bool isHeaderFieldName(std::string_view name);

bool isHeaderTheHostWrites(std::string_view name);

// A header that mail relays manage on the way to the recipient, so that a header the add-in sends under its name does
// not arrive as sent: Bcc and Resent-Bcc are removed before delivery; Return-Path, Envelope-To and Delivery-Date are
// removed and written anew by the delivering server; Received, Delivered-To and X-Original-To are written by relays
// and delivering servers, above the sender's, so that a reader finds theirs first.
bool isHeaderRelaysManage(std::string_view name);

} // namespace mkw::platform::outlook
