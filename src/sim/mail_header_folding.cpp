#include "sim/mail_header_folding.hpp"

#include "sim/encoded_words.hpp"

#include <algorithm>
#include <cstring>

namespace mkw::sim::mail {

namespace {

// RFC 2047: a line that holds an encoded word has at most 76 characters, an encoded word at most 75.
constexpr std::size_t kMaxLine = 76;
constexpr std::size_t kMaxWord = 75;
constexpr std::string_view kWordStart = "=?UTF-8?Q?";
constexpr std::string_view kWordEnd = "?=";
constexpr std::size_t kWordFrame = kWordStart.size() + kWordEnd.size();
constexpr char kHex[] = "0123456789ABCDEF";

// The bytes of the UTF-8 sequence that starts with this byte; 1 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The characters that stand for themselves in a Q-encoded word wherever it stands, a phrase included.
bool isLiteral(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
           c == '+' || c == '-' || c == '/';
}

// Each byte as the character `literal` gives for it, or as the escape and two hex digits when it gives none.
template <class Literal> std::string escaped(std::string_view bytes, char escape, Literal literal)
{
    std::string encoded;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (const char kept = literal(c)) {
            encoded += kept;
        } else {
            encoded += escape;
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

std::string qEncoded(std::string_view bytes)
{
    return escaped(bytes, '=', [](unsigned char c) { return c == ' ' ? '_' : isLiteral(c) ? char(c) : '\0'; });
}

// The characters that stand for themselves in an RFC 2231 value: those of a MIME token, less "*", "'" and "%".
bool isAttributeChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("!#$&+-.^_`|~", c) != nullptr);
}

std::string percentEncoded(std::string_view bytes)
{
    return escaped(bytes, '%', [](unsigned char c) { return isAttributeChar(c) ? char(c) : '\0'; });
}

// The UTF-8 sequence that starts at this position (a stray byte alone).
std::string_view characterAt(std::string_view text, std::size_t start)
{
    return text.substr(start, sequenceLength(static_cast<unsigned char>(text[start])));
}

// The characters left on a line after this column for a blank and a piece.
std::size_t roomAfter(std::size_t column)
{
    return column + 1 < kMaxLine ? kMaxLine - column - 1 : 0;
}

} // namespace

bool isPlainHeaderText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }) &&
           text.find("=?") == std::string_view::npos;
}

void FoldedValue::token(std::string_view token)
{
    if (token.size() > roomAfter(column_) && column_ > 0) {
        raw_ += '\n';
        column_ = 0;
    }
    raw_ += ' ';
    raw_ += token;
    column_ += 1 + token.size();
}

void FoldedValue::encodedText(std::string_view text)
{
    for (std::size_t start = 0; start < text.size();) {
        // The word fills the rest of this line when its first character fits there, else a new line.
        std::size_t room = roomAfter(column_);
        if (room < kWordFrame + qEncoded(characterAt(text, start)).size()) room = roomAfter(0);
        room = std::min(room, kMaxWord) - kWordFrame;
        std::string payload;
        while (start < text.size()) {
            const std::string_view character = characterAt(text, start);
            const std::string encoded = qEncoded(character);
            if (!payload.empty() && payload.size() + encoded.size() > room) break;
            payload += encoded;
            start += character.size();
        }
        token(std::string(kWordStart) + payload + std::string(kWordEnd));
    }
}

void FoldedValue::extendedParameter(std::string_view name, std::string_view value)
{
    for (std::size_t start = 0, segment = 0; start < value.size() || segment == 0; ++segment) {
        std::string piece = std::string(name) + "*" + std::to_string(segment) + "*=" + (segment == 0 ? "UTF-8''" : "");
        // Each segment fits a line of its own, with its ";".
        const std::size_t room = roomAfter(0) - 1;
        for (bool first = true; start < value.size(); first = false) {
            const std::string_view character = characterAt(value, start);
            const std::string encoded = percentEncoded(character);
            if (!first && piece.size() + encoded.size() > room) break;
            piece += encoded;
            start += character.size();
        }
        token(start < value.size() ? piece + ";" : piece);
    }
}

std::string singleEncodedWord(std::string_view text)
{
    return base64Word("UTF-8", text);
}

void appendRawHeader(GMimeObject* object, const std::string& name, const std::string& raw)
{
    g_mime_object_append_header(object, name.c_str(), "", nullptr);
    GMimeHeaderList* headers = g_mime_object_get_header_list(object);
    GMimeHeader* header = g_mime_header_list_get_header_at(headers, g_mime_header_list_get_count(headers) - 1);
    g_mime_header_set_raw_value(header, raw.c_str());
}

} // namespace mkw::sim::mail
