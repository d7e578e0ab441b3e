#pragma once
// Names compared as the office hosts and automation compare them: ASCII letters ignoring case, all else exactly.

#include <string_view>

namespace mkw::sim {

bool sameNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace mkw::sim
