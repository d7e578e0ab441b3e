#pragma once
// The marking line of a PDF's metadata text: the text is a list of lines, and the marking is the line
// name=value whose name is the configured marking property name.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::addin {

// The lines of a text, split at CR LF, at CR alone and at LF alone. A line break at the end starts no further line.
std::vector<std::string> splitMetadataLines(std::string_view text);

// The lines joined again, each one followed by CR LF, the last one included.
std::string joinMetadataLines(const std::vector<std::string>& lines);

// The text after the "=" of the first line whose name (its text before its first "=") equals `name` ignoring case;
// empty when no line has that name. A line without "=" has no name.
std::string metadataLineValue(const std::vector<std::string>& lines, std::string_view name);

// Replaces the first line named `name` (ignoring case) by name=value, or appends name=value after the last line when
// there is none. An empty value removes that line instead.
void setMetadataLineValue(std::vector<std::string>& lines, std::string_view name, std::string_view value);

} // namespace mkw::addin
