#pragma once
// The Sensitivity header of a message (RFC 2156) and the item sensitivity each of its values stands for: Personal,
// Private and Company-Confidential. A normal item has no such header.

#include <string_view>

namespace mkw::sim::mail {

// The header value for an item's sensitivity; nullptr for normal and for any value that has none.
const char* sensitivityHeaderValue(int sensitivity);
// The item sensitivity a header value names, ignoring letter case; 0 (normal) for any other value.
int sensitivityOfHeaderValue(std::string_view value);

} // namespace mkw::sim::mail
