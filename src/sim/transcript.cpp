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

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    std::uint32_t code;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i + k) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

} // namespace

std::string jsonQuoted(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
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
            } else if (std::size_t length = utf8SequenceLength(text, i)) {
                out.append(text, i, length);
                i += length;
                continue;
            } else {
                out += "\\ufffd"; // a byte that is no UTF-8 cannot stand in JSON text
            }
        }
        ++i;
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
