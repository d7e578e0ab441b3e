/*
 * Encodes bytes as standard Base64 and decodes them back. Encoding packs each three bytes into a
 * 24-bit value, read as four 6-bit indexes into the alphabet, and pads one or two trailing bytes
 * with "=". Decoding maps characters back through a 256-entry table built at compile time, where
 * -1 marks any character outside the alphabet.
 */
#include "crypto/base64.hpp"

#include <array>

namespace mkw {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable()
{
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto kDecode = MakeDecodeTable();

} // namespace

std::string Base64Encode(const void* data, size_t size)
{
    const auto* in = static_cast<const uint8_t*>(data);
    std::string text;
    text.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    // For full 3-byte groups: the bytes 0x01 0x02 0x03 give v = 0x010203, which splits into the
    // indexes 0, 16, 8 and 3.
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
        text += kAlphabet[v >> 18];
        text += kAlphabet[(v >> 12) & 63];
        text += kAlphabet[(v >> 6) & 63];
        text += kAlphabet[v & 63];
    }
    if (size - i == 1) {
        const uint32_t v = uint32_t{in[i]} << 16;
        text += kAlphabet[v >> 18];
        text += kAlphabet[(v >> 12) & 63];
        text += "==";
    } else if (size - i == 2) {
        const uint32_t v = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8;
        text += kAlphabet[v >> 18];
        text += kAlphabet[(v >> 12) & 63];
        text += kAlphabet[(v >> 6) & 63];
        text += '=';
    }
    return text;
}

bool Base64Decode(std::string_view text, Bytes& out)
{
    out.clear();
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        // Padding is honoured only in the last quartet; an "=" anywhere else decodes to -1 and
        // fails.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4 - pad; ++k) {
            const int8_t d = kDecode[static_cast<uint8_t>(text[i + k])];
            if (d < 0) {
                out.clear();
                return false;
            }
            v = v << 6 | static_cast<uint32_t>(d);
        }
        // Shifting in zeros for the missing 6-bit groups puts the decoded bytes at bits 23..16 and
        // 15..8, as in a full quartet.
        v <<= 6 * pad;
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

} // namespace mkw
