#include "sim/transcript.hpp"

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
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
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
        case '"': quoted += "\\\""; break;
        case '\r': quoted += "\\r"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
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
