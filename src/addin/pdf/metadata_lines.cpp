#include "addin/pdf/metadata_lines.hpp"

#include "addin/marking/text_helpers.hpp"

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
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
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
    return line == lines.end() ? std::string() : line->substr(line->find('=') + 1);
}

void setMetadataLineValue(std::vector<std::string>& lines, std::string_view name, std::string_view value)
{
    const auto line = findNamedLine(lines, name);
    if (value.empty()) {
        if (line != lines.end()) lines.erase(line);
        return;
    }
    std::string text = std::string(name) + "=" + std::string(value);
    if (line == lines.end()) {
        lines.push_back(std::move(text));
    } else {
        lines[static_cast<std::size_t>(line - lines.begin())] = std::move(text);
    }
}

} // namespace mkw::addin
