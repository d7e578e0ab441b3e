// The compression container: a block of bytes, compressed or stored, behind a 9-byte header that names the algorithm
// and carries two CRC-32C checksums, so that a reader rejects damaged data before and after decompressing it.
//
//   offset 0, 4 bytes: CRC-32C of the plain data (little-endian)
//   offset 4, 1 byte:  algorithm ID, 0 for stored
//   offset 5, 4 bytes: CRC-32C of the payload (bytes 9 to the end)
//   offset 9:          payload, the plain bytes (stored) or the algorithm's stream
//
// An empty plain block gives an empty container. Each algorithm is an object of a class derived from TAlgoCompress,
// registered once per process under its ID. Byte strings are std::string, byte arrays std::vector<std::uint8_t>;
// plain and container lengths are 32-bit signed, as in the format.
//
// The readers take hostile input: they never read or write outside their buffers, report every failure through
// their result (0, false, a null pointer or an empty string) and never allocate more than the payload can produce
// or than the caller's limit allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mkw {

inline constexpr std::int32_t kContainerHeaderLen = 9;
// Longest plain block a container can hold: its length, header included, is a 32-bit signed number.
inline constexpr std::int32_t kContainerMaxPlainLen = 0x7FFFFFFF - kContainerHeaderLen;
// The readers' default limit on the plain length: none beyond what the payload can produce.
inline constexpr std::int32_t kNoPlainLenLimit = 0x7FFFFFFF;

// Raised when an algorithm is registered twice and when a writer is given more than a container can hold.
class ECompressException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAlgoCompress {
public:
    TAlgoCompress() = default;
    TAlgoCompress(const TAlgoCompress&) = delete;
    TAlgoCompress& operator=(const TAlgoCompress&) = delete;
    virtual ~TAlgoCompress() = default;

    // Hands the object to the process-wide registry and returns it. Raises ECompressException
    // "<class>.Create: AlgoID=<id> already registered by <class>" when its ID is taken; the object is then destroyed
    // and the registry is unchanged.
    static TAlgoCompress& Register(std::unique_ptr<TAlgoCompress> algo);

    // The first registered object with this ID, or null.
    static TAlgoCompress* Algo(std::uint8_t AlgoID);
    // The algorithm a container names, or null when it is null or 9 bytes or shorter.
    static TAlgoCompress* Algo(const std::uint8_t* Comp, std::int32_t CompLen);
    static TAlgoCompress* Algo(const std::string& Comp);
    static TAlgoCompress* Algo(const std::vector<std::uint8_t>& Comp);

    virtual const char* ClassName() const noexcept = 0;
    // The class name without a leading "TAlgo" (in any letter case).
    std::string AlgoName() const;

    // --- What each algorithm provides.
    virtual std::uint8_t AlgoID() const noexcept = 0;
    // CRC-32C of DataLen bytes continued from Previous.
    virtual std::uint32_t AlgoHash(std::uint32_t Previous, const void* Data, std::size_t DataLen) const noexcept;
    // Output capacity that AlgoCompress needs for PlainLen bytes (0 or more).
    virtual std::uint32_t AlgoCompressDestLen(std::int32_t PlainLen) const noexcept = 0;
    virtual std::int32_t AlgoCompress(const std::uint8_t* Plain, std::int32_t PlainLen,
                                      std::uint8_t* Comp) const noexcept = 0;
    // The plain length the payload declares, or -1 when the payload cannot hold or produce it.
    virtual std::int32_t AlgoDecompressDestLen(const std::uint8_t* Comp, std::int32_t CompLen) const noexcept = 0;
    // Decodes into Plain of capacity PlainLen; returns the declared length on success and anything else on failure.
    virtual std::int32_t AlgoDecompress(const std::uint8_t* Comp, std::int32_t CompLen, std::uint8_t* Plain,
                                        std::int32_t PlainLen) const noexcept = 0;
    // Decodes at most PartialLenMax bytes; returns min(declared length, PartialLenMax) on success.
    virtual std::int32_t AlgoDecompressPartial(const std::uint8_t* Comp, std::int32_t CompLen, std::uint8_t* Partial,
                                               std::int32_t PartialLenMax) const noexcept = 0;

    // AlgoCompressDestLen plus the header.
    std::int64_t CompressDestLen(std::int32_t PlainLen) const noexcept;

    // --- Writers. Blocks below CompressionSizeTrigger, and with CheckMagicForCompressed blocks that LooksCompressed
    // recognises, are stored; so is any block that compression would make longer. The string and array forms raise
    // ECompressException for blocks longer than kContainerMaxPlainLen.
    std::string Compress(const std::string& Plain, std::int32_t CompressionSizeTrigger,
                         bool CheckMagicForCompressed) const;
    void Compress(const std::uint8_t* Plain, std::int32_t PlainLen, std::string& Result,
                  std::int32_t CompressionSizeTrigger, bool CheckMagicForCompressed) const;
    // Writes into Comp of capacity CompLen and returns the container's length; 0 when nothing was written (empty
    // plain data, or a buffer too small for the stored form or for an attempt at compression). A compressed length
    // equal to the plain length is stored.
    std::int32_t Compress(const std::uint8_t* Plain, std::uint8_t* Comp, std::int32_t PlainLen, std::int32_t CompLen,
                          std::int32_t CompressionSizeTrigger, bool CheckMagicForCompressed) const noexcept;
    std::vector<std::uint8_t> CompressToBytes(const std::uint8_t* Plain, std::int32_t PlainLen,
                                              std::int32_t CompressionSizeTrigger, bool CheckMagicForCompressed) const;
    std::vector<std::uint8_t> CompressToBytes(const std::string& Plain, std::int32_t CompressionSizeTrigger,
                                              bool CheckMagicForCompressed) const;

    // --- Readers.
    // The plain length after the header checks (payload checksum, algorithm, length within MaxPlainLen), or 0.
    std::int32_t DecompressHeader(const std::uint8_t* Comp, std::int32_t CompLen,
                                  std::int32_t MaxPlainLen = kNoPlainLenLimit) const noexcept;
    // Fills Plain with the PlainLen bytes DecompressHeader announced; true when the body checks pass (decoded length
    // and plain checksum). SafeDecompression decodes with the prefix decoder limited to PlainLen.
    bool DecompressBody(const std::uint8_t* Comp, std::uint8_t* Plain, std::int32_t CompLen, std::int32_t PlainLen,
                        bool SafeDecompression) const noexcept;
    // The plain data, or an empty string when any check fails.
    std::string Decompress(const std::vector<std::uint8_t>& Comp, std::int32_t MaxPlainLen = kNoPlainLenLimit) const;
    void Decompress(const std::uint8_t* Comp, std::int32_t CompLen, std::string& Result, bool SafeDecompression,
                    std::int32_t MaxPlainLen = kNoPlainLenLimit) const;
    std::string Decompress(const std::string& Comp, bool SafeDecompression,
                           std::int32_t MaxPlainLen = kNoPlainLenLimit) const;
    // Sets PlainLen and returns the plain data: inside the container itself when it is stored, else in tmp, which it
    // fills. Null (and PlainLen 0) when a check fails.
    const std::uint8_t* Decompress(const std::uint8_t* Comp, std::int32_t CompLen, std::int32_t& PlainLen,
                                   std::string& tmp, bool SafeDecompression,
                                   std::int32_t MaxPlainLen = kNoPlainLenLimit) const;
    const std::uint8_t* Decompress(const std::string& Comp, std::int32_t& PlainLen, std::string& tmp,
                                   bool SafeDecompression, std::int32_t MaxPlainLen = kNoPlainLenLimit) const;
    // Writes the first min(plain length, PartialLen) plain bytes into Partial and returns that count, or 0 on failure.
    // Checks no checksum but the equality of a stored container's two fields.
    std::int32_t DecompressPartial(const std::uint8_t* Comp, std::uint8_t* Partial, std::int32_t CompLen,
                                   std::int32_t PartialLen) const noexcept;

private:
    template <class Bytes>
    void CompressInto(const std::uint8_t* Plain, std::int32_t PlainLen, Bytes& Result,
                      std::int32_t CompressionSizeTrigger, bool CheckMagicForCompressed) const;
    std::int32_t WriteContainer(const std::uint8_t* Plain, std::int32_t PlainLen, std::uint8_t* Comp, bool Attempt,
                                bool StoreEqual) const noexcept;
};

// The registered algorithms, in order of registration.
std::vector<TAlgoCompress*> CompressAlgoRegistry();

} // namespace mkw
