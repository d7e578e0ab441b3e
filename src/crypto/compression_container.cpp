/*
 * Writes and reads the compression container. It has a 9-byte header: the plain data's checksum,
 * the algorithm ID (0 for stored) and the payload's checksum. Both checksums are 32-bit
 * little-endian values from AlgoHash, and the payload follows the header. Writers try the
 * algorithm and store the plain bytes instead when compression does not pay. Readers check the
 * payload checksum and ID in DecompressHeader to learn the plain length; DecompressBody then fills
 * the output and matches the plain checksum. Buffers that held plain data are wiped before they
 * are dropped.
 */
#include "crypto/compression_container.hpp"

#include "crypto/crc32c.hpp"
#include "crypto/load_store_le.hpp"
#include "crypto/looks_compressed.hpp"
#include "text/ascii_case.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <openssl/crypto.h>
#include <string_view>

namespace mkw {
namespace {

constexpr std::int32_t kHeader = kContainerHeaderLen;
constexpr std::size_t kStackArea = 16384; // scratch for small blocks, so they are compressed without a heap buffer
constexpr std::uint8_t kStored = 0;

inline std::uint32_t PlainCrcField(const std::uint8_t* comp) noexcept
{
    return Load32Le(comp);
}
inline std::uint32_t PayloadCrcField(const std::uint8_t* comp) noexcept
{
    return Load32Le(comp + 5);
}

// Byte strings and arrays hold their length in size_t; a container's is 32-bit signed, and a longer one reads as
// empty (and so fails).
template <class Bytes> std::int32_t LenOf(const Bytes& b) noexcept
{
    // A length above 2^31 - 1 becomes 0, which every reader here rejects as no longer than the
    // header.
    return b.size() <= 0x7FFFFFFFu ? static_cast<std::int32_t>(b.size()) : 0;
}

inline const std::uint8_t* BytesOf(const std::string& s) noexcept
{
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

inline std::uint8_t* BytesOf(std::string& s) noexcept
{
    return reinterpret_cast<std::uint8_t*>(s.data());
}

[[noreturn]] void ThrowTooLarge(const TAlgoCompress& algo)
{
    throw ECompressException(std::string(algo.ClassName()) + ".Compress: plain data too large for a container");
}

std::int32_t PlainLenOf(const TAlgoCompress& algo, const std::string& plain)
{
    if (plain.size() > static_cast<std::size_t>(kContainerMaxPlainLen)) ThrowTooLarge(algo);
    return static_cast<std::int32_t>(plain.size());
}

// Plain data that failed its checks may still be sensitive: wipe it before letting it go.
inline void Discard(std::string& s) noexcept
{
    // clear keeps the capacity, so the bytes are cleansed first.
    OPENSSL_cleanse(s.data(), s.size());
    s.clear();
}

} // namespace

std::string TAlgoCompress::AlgoName() const
{
    std::string name = ClassName();
    constexpr std::string_view prefix = "talgo";
    // "TAlgoMkwLz" gives "MkwLz"; the prefix matches regardless of case.
    if (text::startsWithIgnoringAsciiCase(name, prefix)) name.erase(0, prefix.size());
    return name;
}

std::uint32_t TAlgoCompress::AlgoHash(std::uint32_t Previous, const void* Data, std::size_t DataLen) const noexcept
{
    return Crc32c(Previous, Data, DataLen);
}

std::int64_t TAlgoCompress::CompressDestLen(std::int32_t PlainLen) const noexcept
{
    // The sum is taken in 64 bits, because a worst-case length near 2^32 plus the header would
    // wrap in 32.
    return std::int64_t{AlgoCompressDestLen(PlainLen)} + kHeader;
}

// --- Writers

// Writes the container of PlainLen (1 or more) bytes into Comp, which holds PlainLen + 9 bytes, and
// CompressDestLen(PlainLen) when Attempt asks for compression. Stores when compression does not pay: when the
// compressed length exceeds the plain one, or equals it and StoreEqual is set.
std::int32_t TAlgoCompress::WriteContainer(const std::uint8_t* Plain, std::int32_t PlainLen, std::uint8_t* Comp,
                                           bool Attempt, bool StoreEqual) const noexcept
{
    // The plain CRC goes first in both cases. In a stored container the payload CRC equals it, and
    // readers require that match for ID 0.
    const std::uint32_t plainCrc = AlgoHash(0, Plain, static_cast<std::size_t>(PlainLen));
    Store32Le(Comp, plainCrc);
    if (Attempt) {
        // The attempt writes into the payload area; if storing wins, the copy of the plain bytes
        // below overwrites it.
        const std::int32_t k = AlgoCompress(Plain, PlainLen, Comp + kHeader);
        // With PlainLen 100 and k 100, CompressInto (StoreEqual false) keeps the compressed form
        // and the buffer Compress (StoreEqual true) stores; with k 101 both store.
        if (k < PlainLen || (k == PlainLen && !StoreEqual)) {
            Comp[4] = AlgoID();
            Store32Le(Comp + 5, AlgoHash(0, Comp + kHeader, static_cast<std::size_t>(k)));
            return k + kHeader;
        }
    }
    Comp[4] = kStored;
    Store32Le(Comp + 5, plainCrc);
    std::memcpy(Comp + kHeader, Plain, static_cast<std::size_t>(PlainLen));
    return PlainLen + kHeader;
}

template <class Bytes>
void TAlgoCompress::CompressInto(const std::uint8_t* Plain, std::int32_t PlainLen, Bytes& Result,
                                 std::int32_t CompressionSizeTrigger, bool CheckMagicForCompressed) const
{
    Result.clear();
    if (PlainLen <= 0 || Plain == nullptr) return;
    if (PlainLen > kContainerMaxPlainLen) ThrowTooLarge(*this);
    // Compression is skipped below CompressionSizeTrigger and, when asked, for data that
    // LooksCompressed accepts; then only PlainLen + 9 bytes are needed.
    const bool attempt = PlainLen >= CompressionSizeTrigger &&
                         !(CheckMagicForCompressed && LooksCompressed(Plain, static_cast<std::size_t>(PlainLen)));
    const auto need = static_cast<std::size_t>(attempt ? CompressDestLen(PlainLen) : PlainLen + kHeader);
    // Only an attempted compression whose worst case fits in 16384 bytes uses the stack area; a
    // stored block goes straight into the result.
    if (attempt && need <= kStackArea) {
        std::uint8_t area[kStackArea];
        const std::int32_t len = WriteContainer(Plain, PlainLen, area, true, false);
        Result.assign(area, area + len);
        // The area holds the plain bytes or their compressed form, so the written part is
        // cleansed.
        OPENSSL_cleanse(area, static_cast<std::size_t>(len));
        return;
    }
    // Large blocks are compressed straight into the result, which is then shortened.
    Result.resize(need);
    const std::int32_t len =
        WriteContainer(Plain, PlainLen, reinterpret_cast<std::uint8_t*>(Result.data()), attempt, false);
    Result.resize(static_cast<std::size_t>(len));
}

void TAlgoCompress::Compress(const std::uint8_t* Plain, std::int32_t PlainLen, std::string& Result,
                             std::int32_t CompressionSizeTrigger, bool CheckMagicForCompressed) const
{
    CompressInto(Plain, PlainLen, Result, CompressionSizeTrigger, CheckMagicForCompressed);
}

std::string TAlgoCompress::Compress(const std::string& Plain, std::int32_t CompressionSizeTrigger,
                                    bool CheckMagicForCompressed) const
{
    std::string result;
    CompressInto(BytesOf(Plain), PlainLenOf(*this, Plain), result, CompressionSizeTrigger, CheckMagicForCompressed);
    return result;
}

std::vector<std::uint8_t> TAlgoCompress::CompressToBytes(const std::uint8_t* Plain, std::int32_t PlainLen,
                                                         std::int32_t CompressionSizeTrigger,
                                                         bool CheckMagicForCompressed) const
{
    std::vector<std::uint8_t> result;
    CompressInto(Plain, PlainLen, result, CompressionSizeTrigger, CheckMagicForCompressed);
    return result;
}

std::vector<std::uint8_t> TAlgoCompress::CompressToBytes(const std::string& Plain, std::int32_t CompressionSizeTrigger,
                                                         bool CheckMagicForCompressed) const
{
    return CompressToBytes(BytesOf(Plain), PlainLenOf(*this, Plain), CompressionSizeTrigger, CheckMagicForCompressed);
}

std::int32_t TAlgoCompress::Compress(const std::uint8_t* Plain, std::uint8_t* Comp, std::int32_t PlainLen,
                                     std::int32_t CompLen, std::int32_t CompressionSizeTrigger,
                                     bool CheckMagicForCompressed) const noexcept
{
    // Returns the container length, or 0 when none was written. The buffer must hold at least
    // PlainLen + 9 bytes; the comparison is made in 64 bits so that it cannot wrap.
    if (PlainLen <= 0 || Plain == nullptr || Comp == nullptr) return 0;
    if (std::int64_t{CompLen} < std::int64_t{PlainLen} + kHeader) return 0;
    const bool attempt = PlainLen >= CompressionSizeTrigger &&
                         !(CheckMagicForCompressed && LooksCompressed(Plain, static_cast<std::size_t>(PlainLen)));
    // A buffer smaller than the worst case is refused even when storing would fit; only the plain
    // CRC has been written into it by then.
    if (attempt && CompLen < CompressDestLen(PlainLen)) {
        Store32Le(Comp, AlgoHash(0, Plain, static_cast<std::size_t>(PlainLen)));
        return 0;
    }
    return WriteContainer(Plain, PlainLen, Comp, attempt, true);
}

// --- Readers

std::int32_t TAlgoCompress::DecompressHeader(const std::uint8_t* Comp, std::int32_t CompLen,
                                             std::int32_t MaxPlainLen) const noexcept
{
    // Returns the plain length, or 0 on any failure: a container too short, a payload CRC
    // mismatch, an unknown ID, or a length outside 1..MaxPlainLen.
    if (Comp == nullptr || CompLen <= kHeader) return 0;
    const std::int32_t payloadLen = CompLen - kHeader;
    // The payload CRC covers every byte after the header, so a truncated or extended container
    // fails here, before any decoding.
    if (AlgoHash(0, Comp + kHeader, static_cast<std::size_t>(payloadLen)) != PayloadCrcField(Comp)) return 0;
    std::int32_t plainLen = 0;
    if (Comp[4] == kStored) {
        // A stored payload is the plain data, so the two CRC fields must agree.
        if (PlainCrcField(Comp) != PayloadCrcField(Comp)) return 0;
        plainLen = payloadLen;
    } else if (Comp[4] == AlgoID()) {
        // The algorithm reads the plain length from its own payload; zero or a negative result
        // fails below.
        plainLen = AlgoDecompressDestLen(Comp + kHeader, payloadLen);
    } else {
        return 0;
    }
    return plainLen > 0 && plainLen <= MaxPlainLen ? plainLen : 0;
}

bool TAlgoCompress::DecompressBody(const std::uint8_t* Comp, std::uint8_t* Plain, std::int32_t CompLen,
                                   std::int32_t PlainLen, bool SafeDecompression) const noexcept
{
    if (Comp == nullptr || Plain == nullptr || CompLen <= kHeader || PlainLen <= 0) return false;
    const std::int32_t payloadLen = CompLen - kHeader;
    if (Comp[4] == kStored) {
        // The stored copy gets no CRC check here; the callers in this file run DecompressHeader
        // first, which matches both CRC fields.
        if (PlainLen > payloadLen) return false;
        std::memcpy(Plain, Comp + kHeader, static_cast<std::size_t>(PlainLen));
        return true;
    }
    if (Comp[4] != AlgoID()) return false;
    // SafeDecompression selects AlgoDecompressPartial with PlainLen as its limit. Either way, the
    // result counts only when exactly PlainLen bytes came out and their CRC matches the plain CRC
    // field.
    const std::int32_t produced = SafeDecompression ? AlgoDecompressPartial(Comp + kHeader, payloadLen, Plain, PlainLen)
                                                    : AlgoDecompress(Comp + kHeader, payloadLen, Plain, PlainLen);
    return produced == PlainLen && AlgoHash(0, Plain, static_cast<std::size_t>(PlainLen)) == PlainCrcField(Comp);
}

void TAlgoCompress::Decompress(const std::uint8_t* Comp, std::int32_t CompLen, std::string& Result,
                               bool SafeDecompression, std::int32_t MaxPlainLen) const
{
    Result.clear();
    const std::int32_t plainLen = DecompressHeader(Comp, CompLen, MaxPlainLen);
    if (plainLen <= 0) return;
    // Result is sized before decoding so that the algorithm writes into it directly; a failed
    // decode may leave partial plain data, which Discard wipes.
    Result.resize(static_cast<std::size_t>(plainLen));
    if (!DecompressBody(Comp, BytesOf(Result), CompLen, plainLen, SafeDecompression)) Discard(Result);
}

std::string TAlgoCompress::Decompress(const std::vector<std::uint8_t>& Comp, std::int32_t MaxPlainLen) const
{
    std::string result;
    // This overload uses the full decoder.
    Decompress(Comp.data(), LenOf(Comp), result, false, MaxPlainLen);
    return result;
}

std::string TAlgoCompress::Decompress(const std::string& Comp, bool SafeDecompression, std::int32_t MaxPlainLen) const
{
    std::string result;
    Decompress(BytesOf(Comp), LenOf(Comp), result, SafeDecompression, MaxPlainLen);
    return result;
}

const std::uint8_t* TAlgoCompress::Decompress(const std::uint8_t* Comp, std::int32_t CompLen, std::int32_t& PlainLen,
                                              std::string& tmp, bool SafeDecompression, std::int32_t MaxPlainLen) const
{
    PlainLen = 0;
    const std::int32_t plainLen = DecompressHeader(Comp, CompLen, MaxPlainLen);
    if (plainLen <= 0) return nullptr;
    // A stored payload is returned in place, without a copy, so the pointer is valid only as long
    // as Comp is.
    if (Comp[4] == kStored) {
        PlainLen = plainLen;
        return Comp + kHeader;
    }
    tmp.resize(static_cast<std::size_t>(plainLen));
    if (!DecompressBody(Comp, BytesOf(tmp), CompLen, plainLen, SafeDecompression)) {
        Discard(tmp);
        return nullptr;
    }
    PlainLen = plainLen;
    // Otherwise the plain data lives in tmp and stays valid until tmp is changed or destroyed.
    return BytesOf(tmp);
}

const std::uint8_t* TAlgoCompress::Decompress(const std::string& Comp, std::int32_t& PlainLen, std::string& tmp,
                                              bool SafeDecompression, std::int32_t MaxPlainLen) const
{
    return Decompress(BytesOf(Comp), LenOf(Comp), PlainLen, tmp, SafeDecompression, MaxPlainLen);
}

std::int32_t TAlgoCompress::DecompressPartial(const std::uint8_t* Comp, std::uint8_t* Partial, std::int32_t CompLen,
                                              std::int32_t PartialLen) const noexcept
{
    // Returns the number of plain bytes written to Partial, or 0 on failure.
    if (Comp == nullptr || CompLen <= kHeader || PartialLen <= 0 || Partial == nullptr) return 0;
    const std::int32_t payloadLen = CompLen - kHeader;
    std::int32_t available = 0;
    if (Comp[4] == kStored) {
        // As in DecompressHeader, a stored container's two CRC fields must agree; no plain CRC is
        // checked, since only a prefix of the plain data is produced.
        if (PlainCrcField(Comp) != PayloadCrcField(Comp)) return 0;
        available = payloadLen;
    } else if (Comp[4] == AlgoID()) {
        available = AlgoDecompressDestLen(Comp + kHeader, payloadLen);
    } else {
        return 0;
    }
    // The count is at most the whole plain length: asking for 50 bytes of 30-byte plain data gives
    // 30.
    const std::int32_t count = std::min(PartialLen, available);
    if (count <= 0) return 0;
    if (Comp[4] == kStored) {
        std::memcpy(Partial, Comp + kHeader, static_cast<std::size_t>(count));
        return count;
    }
    // If the partial decoder yields fewer than count bytes, the whole call fails.
    return AlgoDecompressPartial(Comp + kHeader, payloadLen, Partial, count) == count ? count : 0;
}

} // namespace mkw
