#pragma once
// Reading the little-endian structures of the binary office formats from bytes that are outside input: every read is
// bounded by the bytes given, and a read past their end fails (and every later read fails too) instead of reading on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mkw::sim {

class ByteReader {
public:
    // Reads from the position on; a position past the end fails every read.
    explicit ByteReader(std::string_view bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position), failed_(position > bytes.size())
    {
    }

    // The value at the position, which then moves past it; nothing once a read went past the end.
    std::optional<std::uint16_t> u16() { return take<std::uint16_t>(); }
    std::optional<std::uint32_t> u32() { return take<std::uint32_t>(); }
    std::optional<std::uint64_t> u64() { return take<std::uint64_t>(); }
    // The next count bytes.
    std::optional<std::string_view> bytes(std::uint64_t count)
    {
        if (failed_ || count > bytes_.size() - position_) return fail<std::string_view>();
        const std::string_view taken = bytes_.substr(position_, static_cast<std::size_t>(count));
        position_ += static_cast<std::size_t>(count);
        return taken;
    }
    bool skip(std::uint64_t count) { return bytes(count).has_value(); }
    bool ok() const { return !failed_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return failed_ ? 0 : bytes_.size() - position_; }

private:
    template <class T> std::optional<T> take()
    {
        const auto raw = bytes(sizeof(T));
        if (!raw) return std::nullopt;
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(static_cast<unsigned char>((*raw)[i])) << (8 * i));
        return value;
    }
    template <class T> std::optional<T> fail()
    {
        failed_ = true;
        return std::nullopt;
    }

    std::string_view bytes_;
    std::size_t position_;
    bool failed_;
};

// UTF-16LE code units to UTF-8; an odd last byte is ignored, a lone surrogate kept (as the program's text does).
std::string utf16leText(std::string_view bytes);
// Text in a Windows code page to UTF-8 (1200 is UTF-16LE, 65001 UTF-8); nothing when the code page is not known or
// the bytes are not valid in it.
std::optional<std::string> codePageText(std::string_view bytes, unsigned codePage);
// The text up to its first terminating zero character (a zero byte, or a zero code unit for UTF-16LE).
std::string_view beforeZero(std::string_view text);
std::string_view beforeZeroUtf16(std::string_view bytes);

} // namespace mkw::sim
