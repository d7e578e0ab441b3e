#pragma once
// The stand-in for the host's TNEF part. The real host sends an item whose TNEF switch is on with a "winmail.dat"
// part that carries its properties, the add-in's user properties among them. Here that part is a plain listing, so a
// reader can see which working state left with the mail:
//
//   MKW-TNEF-LISTING 1
//   <name> TAB <value>          one line per user property, in the item's order
//
// Lines end with CR LF; in names and values a backslash, a tab, a CR and an LF are written as \\, \t, \r and \n.

#include "sim/outlook_item_properties.hpp"

#include <string>

namespace mkw::sim::mail {

inline constexpr const char* kTnefFileName = "winmail.dat";

// True unless the item's switch was set to false (a Boolean or number of value 0).
bool usesTnef(const outlook::MapiPropertyStore& properties);

std::string tnefListing(const outlook::UserPropertyStore& properties);

} // namespace mkw::sim::mail
