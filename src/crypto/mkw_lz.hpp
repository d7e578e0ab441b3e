// MkwLZ: a byte-oriented LZ77 codec without entropy coding.
//
// A stream is a length prefix (2 bytes, or 4 from 32768 on), then groups of a 32-bit control word and up to 32 tokens:
// literal bytes (bit clear) and match tokens (bit set). A match names one of 4096 hash slots instead of a distance;
// encoder and decoder rebuild the same table of recent token starts, so the slot stands for the position. The output
// of the encoder is fixed to the byte. Nothing is allocated on the heap and nothing is kept between calls.
//
// The decoders take hostile input: they never read or write outside the buffers they are given, and report a
// damaged stream through their result.
#pragma once

#include <cstdint>

namespace mkw {

// Largest plain length that a stream can declare.
inline constexpr std::int32_t kMkwLzMaxLength = 0x7FFFFFFF;

// The output capacity that MkwLzEncode needs for `plainLen` bytes: N + N/8 + 16.
std::uint32_t MkwLzEncodeBound(std::uint32_t plainLen) noexcept;

// Encodes `plainLen` bytes into `comp`, which holds at least MkwLzEncodeBound(plainLen) bytes, and returns the number
// of bytes written (2 or more). A negative length is refused: nothing is written and the result is 0.
std::int32_t MkwLzEncode(const std::uint8_t* plain, std::int32_t plainLen, std::uint8_t* comp) noexcept;

// The plain length N that the stream's length prefix declares, or -1 when `compLen` bytes cannot hold the prefix.
std::int32_t MkwLzDecodedLength(const std::uint8_t* comp, std::int32_t compLen) noexcept;

// The most plain bytes that a stream of `compLen` bytes can produce: a 3-byte token yields at most 273 bytes. A stream
// declaring more is damaged; readers check this before sizing their output.
std::int64_t MkwLzMaxDecodedLength(std::int32_t compLen) noexcept;

// Decodes the whole stream into `plain`, of capacity `plainCap`. Returns the declared length N when the stream is
// sound and ends where its tokens end. A stream that stops early yields the (smaller) count it produced; a damaged
// one (empty or impossible slot, tokens past N or past `plainCap`, bytes after the last token) yields -1. Bytes of
// `plain` beyond what a failed decode produced are unspecified.
std::int32_t MkwLzDecode(const std::uint8_t* comp, std::int32_t compLen, std::uint8_t* plain,
                         std::int32_t plainCap) noexcept;

// Decodes only the first T = min(N, limit) bytes into `partial`, which holds at least T bytes, and returns T;
// 0 when N or `limit` is 0, and -1 for a negative limit. A stream that stops before T bytes yields the count it
// produced; a damaged one yields -1. Bytes after the first T are not examined.
std::int32_t MkwLzDecodePrefix(const std::uint8_t* comp, std::int32_t compLen, std::uint8_t* partial,
                               std::int32_t limit) noexcept;

// Copies n bytes from src to dst one at a time, first byte first, so that a copy whose source lies fewer than n bytes
// before its destination repeats what it has just written. Nothing is copied when n is 0 or less.
void CopyBytesForward(const std::uint8_t* src, std::uint8_t* dst, std::int32_t n) noexcept;

} // namespace mkw
