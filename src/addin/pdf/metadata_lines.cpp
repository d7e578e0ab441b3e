/*
 * Converts a PDF's metadata text to and from a list of lines, and reads or sets the value of one
 * named line. findNamedLine is the one lookup both use, so reading and setting always agree on
 * which line a name means: the first whose text before its first "=" matches, ignoring case.
 */
#include "addin/pdf/metadata_lines.hpp"

#include "addin/marking/text_helpers.hpp"
#include "text/line_breaks.hpp"

#include <algorithm>

namespace mkw::addin {

namespace {

// The first line named `name`, or lines.end().
std::vector<std::string>::const_iterator findNamedLine(const std::vector<std::string>& lines, std::string_view name)
{
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        const std::size_t equals = line.find('=');
        return equals != std::string::npos && equalsIgnoreCase(std::string_view(line).substr(0, equals), name);
    });
}

} // namespace

std::vector<std::string> splitMetadataLines(std::string_view text)
{
    const auto pieces = text::splitAtLineBreaks(text);
    // A break at the end closes the last line; it starts no empty one.
    const std::size_t count = pieces.back().empty() ? pieces.size() - 1 : pieces.size();
    return std::vector<std::string>(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(count));
}

std::string joinMetadataLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    return text;
}

std::string metadataLineValue(const std::vector<std::string>& lines, std::string_view name)
{
    const auto line = findNamedLine(lines, name);
    // The value is everything after the first "=", so "x=a=b" yields "a=b". A missing name and an
    // empty value both give an empty string.
    return line == lines.end() ? std::string() : line->substr(line->find('=') + 1);
}

void setMetadataLineValue(std::vector<std::string>& lines, std::string_view name, std::string_view value)
{
    const auto line = findNamedLine(lines, name);
    // An empty value removes the line instead of writing "name=", so a removed line and an absent
    // one read back alike.
    if (value.empty()) {
        if (line != lines.end()) lines.erase(line);
        return;
    }
    std::string text = std::string(name) + "=" + std::string(value);
    if (line == lines.end()) {
        lines.push_back(std::move(text));
    } else {
        // The found iterator is const, so the line is replaced through its index. The stored name
        // takes the spelling of `name` as passed.
        lines[static_cast<std::size_t>(line - lines.begin())] = std::move(text);
    }
}

} // namespace mkw::addin
