#pragma once
// Decoding the LZW-compressed data of PDF streams: variable-width codes of 9 to 12 bits, most significant bit first,
// code 256 clearing the table and 257 ending the data; with "early change" (the default) the width grows one code
// before the table needs it.
//
// The data is outside input: a code the table cannot hold yet, or a first code that is no byte, makes it damaged,
// and nothing is decoded after that. Decoded bytes are handed on at most 64 KiB at a time, so the caller can stop a
// stream that decodes to too much before it is held in memory.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mkw::pdf {

class LzwDecoder {
public:
    using Sink = std::function<void(std::string_view)>;

    explicit LzwDecoder(bool earlyChange = true);

    // Decodes the next bytes of the data and hands what they decode to on to `sink`. False once the data is
    // damaged; after the end-of-data code the rest is ignored.
    bool feed(std::string_view bytes, const Sink& sink);
    bool ended() const { return ended_; }

private:
    struct Entry {
        std::uint16_t prefix; // the code of the string without its last byte
        std::uint16_t length;
        std::uint8_t first;
        std::uint8_t last;
    };
    static constexpr int kClear = 256;
    static constexpr int kEnd = 257;
    static constexpr int kFirstFree = 258;
    static constexpr int kTableSize = 4096;

    void reset();
    bool take(int code);
    void add(int prefix, std::uint8_t last);
    void emit(int code);
    void flush(const Sink& sink);

    std::array<Entry, kTableSize> table_{};
    int next_ = kFirstFree;
    int width_ = 9;
    int previous_ = -1;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    int early_;
    bool ended_ = false;
    bool damaged_ = false;
    std::string out_;
};

} // namespace mkw::pdf
