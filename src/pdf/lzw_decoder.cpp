/*
 * Decodes LZW codes by keeping each table entry as a prefix code plus its last byte, so a string
 * is rebuilt by walking the prefixes back to a single byte. feed gathers bits into codes, take
 * applies each code to the table, and emit writes its string into out_, which flush hands to the
 * sink in chunks.
 */
#include "pdf/lzw_decoder.hpp"

namespace mkw::pdf {

namespace {

constexpr std::size_t kHandOnBytes = 64u << 10;

} // namespace

LzwDecoder::LzwDecoder(bool earlyChange) : early_(earlyChange ? 1 : 0)
{
    // Codes 0 to 255 stand for their own byte. Entries 256 and 257 stay zeroed; they are never
    // emitted because take handles those codes first.
    for (int byte = 0; byte < 256; ++byte)
        table_[static_cast<std::size_t>(byte)] = {0, 1, static_cast<std::uint8_t>(byte),
                                                  static_cast<std::uint8_t>(byte)};
}

void LzwDecoder::reset()
{
    next_ = kFirstFree;
    width_ = 9;
    previous_ = -1;
}

bool LzwDecoder::feed(std::string_view bytes, const Sink& sink)
{
    for (const char byte : bytes) {
        if (ended_ || damaged_) break;
        // Twenty bits are enough to hold the bits left from the last code (at most 11) plus the
        // new byte.
        bits_ = (bits_ << 8 | static_cast<std::uint8_t>(byte)) & 0xFFFFFu;
        bitCount_ += 8;
        while (bitCount_ >= width_ && !ended_ && !damaged_) {
            bitCount_ -= width_;
            damaged_ = !take(static_cast<int>(bits_ >> bitCount_ & ((1u << width_) - 1)));
        }
        // Each byte adds 8 bits and a code takes at least 9, so at most one code completes per
        // byte. out_ therefore passes 64 KiB by at most one string.
        if (out_.size() >= kHandOnBytes) flush(sink);
    }
    flush(sink);
    return !damaged_;
}

bool LzwDecoder::take(int code)
{
    if (code == kClear) {
        reset();
        return true;
    }
    if (code == kEnd) {
        ended_ = true;
        return true;
    }
    if (previous_ < 0) {
        if (code >= kClear) return false;
        emit(code);
    } else if (code < next_) {
        emit(code);
        add(previous_, table_[static_cast<std::size_t>(code)].first);
    } else if (code == next_ && next_ < kTableSize) {
        add(previous_, table_[static_cast<std::size_t>(previous_)].first);
        emit(code);
    } else {
        return false;
    }
    previous_ = code;
    return true;
}

// A full table takes no more strings until the data clears it.
void LzwDecoder::add(int prefix, std::uint8_t last)
{
    if (next_ >= kTableSize) return;
    const Entry& head = table_[static_cast<std::size_t>(prefix)];
    table_[static_cast<std::size_t>(next_)] = {static_cast<std::uint16_t>(prefix),
                                               static_cast<std::uint16_t>(head.length + 1), head.first, last};
    ++next_;
    // With early change, the width goes to 10 when next_ reaches 511 (511 + 1 = 512); without it,
    // the width changes at 512.
    if (next_ + early_ >= (1 << width_) && width_ < 12) ++width_;
}

// The string of a code, written from its last byte back to its first.
void LzwDecoder::emit(int code)
{
    const std::size_t length = table_[static_cast<std::size_t>(code)].length;
    out_.resize(out_.size() + length);
    std::size_t at = out_.size();
    for (int c = code; at > out_.size() - length;) {
        const Entry& entry = table_[static_cast<std::size_t>(c)];
        out_[--at] = static_cast<char>(entry.last);
        c = entry.prefix;
    }
}

void LzwDecoder::flush(const Sink& sink)
{
    if (out_.empty()) return;
    // The sink gets a view of out_, which is cleared right after, so the sink must copy whatever
    // it keeps.
    sink(out_);
    out_.clear();
}

} // namespace mkw::pdf
