#pragma once
// Text written into the XML the simulated hosts produce (document packages, PDF metadata) and into the HTML of a
// sent mail's formatted body.

#include <string>
#include <string_view>

namespace mkw::sim {

// Text as XML or HTML character data or attribute value, quoted either way: markup characters and quotes escaped, line
// ends kept as references, each character XML does not allow left out and each byte that is not UTF-8 replaced by
// U+FFFD.
std::string xmlText(std::string_view text);

} // namespace mkw::sim
