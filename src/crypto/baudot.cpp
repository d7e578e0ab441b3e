/*
 * Packs text into 5-bit codes with letters and figures shift states, and unpacks it again. Packing
 * looks up each byte in a table built at compile time and emits a shift code only when the state
 * must change. BitWriter collects the codes into bytes, most significant bit first. Unpacking
 * reads the codes by bit position, follows the shift codes, and stops at the first code that fits
 * neither the current state nor padding.
 */
#include "crypto/baudot.hpp"

#include <array>

namespace mkw {
namespace {

constexpr unsigned kFigures = 27;
constexpr unsigned kLetters = 31;

// Characters by code; 0 where a code carries no character in that state.
constexpr char kLetterChars[32] = {0,   'e', '\n', 'a', ' ', 's', 'i', 'u', '\r', 'd', 'r', 'j', 'n', 'f', 'c', 'k',
                                   't', 'z', 'l',  'w', 'h', 'y', 'p', 'q', 'o',  'b', 'g', 0,   'm', 'x', 'v', 0};
constexpr char kFigureChars[32] = {0,   '3', '\n', '-', ' ', '\'', '8', '7', '\r', 0,   '4', 0, ',', '!', ':', '(',
                                   '5', '+', ')',  '2', '$', '6',  '0', '1', '9',  '?', '@', 0, '.', '/', ';', 0};

// Per byte: 0 for no entry, the letters code, or the figures code plus 32.
constexpr std::array<std::uint8_t, 256> make_pack_table()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned code = 1; code < 32; ++code)
        if (kFigureChars[code] != 0) table[static_cast<unsigned char>(kFigureChars[code])] = code + 32;
    // The letters pass runs second, so a character found in both tables keeps its letters code and
    // needs no shift; an upper-case letter gets the code of its lower-case form.
    for (unsigned code = 1; code < 32; ++code) {
        const char c = kLetterChars[code];
        if (c == 0) continue;
        table[static_cast<unsigned char>(c)] = code;
        if (c >= 'a' && c <= 'z') table[static_cast<unsigned char>(c - 'a' + 'A')] = code;
    }
    return table;
}
constexpr auto kPackTable = make_pack_table();

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void put(unsigned code)
    {
        // bits_ keeps growing and may wrap; only its low pending_ bits are unread, and the cast to
        // a byte drops everything above the 8 bits taken.
        bits_ = (bits_ << 5) | code;
        pending_ += 5;
        if (pending_ >= 8) {
            pending_ -= 8;
            out_.push_back(static_cast<std::uint8_t>(bits_ >> pending_));
        }
    }
    void flush()
    {
        // The last partial byte is filled with zero bits on the right: three codes make 15 bits,
        // so one zero bit ends the second byte.
        if (pending_ > 0) out_.push_back(static_cast<std::uint8_t>(bits_ << (8 - pending_)));
        pending_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    unsigned bits_ = 0;
    unsigned pending_ = 0;
};

} // namespace

std::vector<std::uint8_t> BaudotPack(std::string_view text)
{
    std::vector<std::uint8_t> out;
    BitWriter writer(out);
    bool figures = false;
    for (const char c : text) {
        const unsigned byte = static_cast<unsigned char>(c);
        const unsigned entry = kPackTable[byte];
        if (entry == 0) continue;
        if (entry >= 32) {
            if (!figures) writer.put(kFigures);
            figures = true;
            writer.put(entry - 32);
        } else {
            // Line feed and carriage return exist in both states and keep the figures state; a space ends it.
            if (figures && byte >= 0x20) {
                writer.put(kLetters);
                figures = false;
            }
            writer.put(entry);
        }
    }
    writer.flush();
    return out;
}

std::string BaudotUnpack(std::span<const std::uint8_t> data)
{
    // Bits are addressed by position, since padding may leave any number of them pending.
    const auto code_at = [&data](std::size_t bit) {
        unsigned code = 0;
        for (std::size_t b = bit; b < bit + 5; ++b)
            code = (code << 1) | ((data[b / 8] >> (7 - b % 8)) & 1u);
        return code;
    };
    std::string text;
    bool figures = false;
    std::size_t position = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::size_t loaded = 8 * (i + 1);
        const bool next_is_zero = i + 1 >= data.size() || data[i + 1] == 0;
        // Codes are taken while at least 5 loaded bits remain, so no read passes the current byte.
        // After byte 0 there is one code at bit 0; after byte 1 there are codes at bits 5 and 10,
        // leaving 1 bit pending.
        while (loaded - position >= 5) {
            const unsigned code = code_at(position);
            position += 5;
            if (code == kFigures) {
                // Packing emits a shift only on a change of state, so a shift into the state
                // already held ends the text.
                if (figures) return text;
                figures = true;
            } else if (code == kLetters) {
                if (!figures) return text;
                figures = false;
            } else if (const char c = figures ? kFigureChars[code] : kLetterChars[code]; c != 0) {
                text += c;
            } else if (next_is_zero) {
                break; // padding: go on with the next byte, keeping the bits still pending
            } else {
                return text;
            }
        }
    }
    return text;
}

} // namespace mkw
