#include "sim/transcript.hpp"

#include "json/quoted_string.hpp"
#include "json/unicode.hpp"
#include <cstdio>

namespace mkw::sim {

std::string Transcript::Entry::field(const std::string& name) const
{
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
}

void Transcript::add(std::string kind, std::vector<std::pair<std::string, std::string>> fields)
{
    entries_.push_back(Entry{clock_.tickMilliseconds(), std::move(kind), std::move(fields)});
    if (listener_) listener_(entries_.back());
}

std::vector<Transcript::Entry> Transcript::entries(const std::string& kind) const
{
    std::vector<Entry> found;
    for (const Entry& entry : entries_)
        if (entry.kind == kind) found.push_back(entry);
    return found;
}

std::string jsonQuoted(const std::string& text)
{
    // JSON text is UTF-8: each byte that is not part of a well-formed sequence, a lone surrogate's bytes included,
    // becomes U+FFFD.
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = json::next_code_point(text, pos);
        if (cp >= 0xD800 && cp <= 0xDFFF)
            for (std::size_t byte = start; byte < pos; ++byte)
                json::append_code_point(valid, json::replacement_character);
        else
            json::append_code_point(valid, cp);
    }
    return json::quoted(valid);
}

namespace {

// Plain words stay bare; anything else is quoted, with quotes and control characters escaped so that line breaks
// stay visible. Backslashes stay as they are, for readable paths; the JSON form is the exact one.
std::string textValue(const std::string& value)
{
    bool plain = !value.empty();
    for (unsigned char c : value)
        if (c <= ' ' || c == '"' || c == 0x7f) plain = false;
    if (plain) return value;
    std::string quoted = "\"";
    for (unsigned char c : value) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                quoted += hex;
            } else {
                quoted += static_cast<char>(c);
            }
        }
    }
    return quoted + "\"";
}

} // namespace

std::string Transcript::formatText(const Entry& entry)
{
    char time[32];
    std::snprintf(time, sizeof time, "[%8.3f] ", static_cast<double>(entry.milliseconds) / 1000.0);
    std::string line = time + entry.kind;
    for (const auto& [key, value] : entry.fields)
        line += " " + key + "=" + textValue(value);
    return line;
}

std::string Transcript::formatJson(const Entry& entry)
{
    std::string line = "{\"t\":" + std::to_string(entry.milliseconds) + ",\"kind\":" + jsonQuoted(entry.kind);
    for (const auto& [key, value] : entry.fields)
        line += "," + jsonQuoted(key) + ":" + jsonQuoted(value);
    return line + "}";
}

} // namespace mkw::sim
