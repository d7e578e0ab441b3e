#pragma once
// The custom document properties of the binary office formats (.xls, .ppt, .doc): the user-defined property set,
// the second section of the "\005DocumentSummaryInformation" stream. Its dictionary names the properties; each value
// of a simple type (text in the section's code page or UTF-16, integers, reals, Booleans) is given as text, and
// properties of other types (dates, blobs, vectors, ...) are left out. The stream is outside input: every offset and
// length in it is checked against the stream and the section before it is used.

#include "sim/named_values.hpp"

#include <optional>
#include <string_view>

namespace mkw::sim {

// The stream's name in the compound file.
inline constexpr const char* kDocumentSummaryStream = "\005DocumentSummaryInformation";

// The named values of the user-defined section, in the order of the section's property list; empty when the stream
// has no such section; nothing when the stream is not a well-formed property set.
std::optional<NamedValues> readUserDefinedProperties(std::string_view stream);

} // namespace mkw::sim
