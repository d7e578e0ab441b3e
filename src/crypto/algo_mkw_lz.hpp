// MkwLZ as compression algorithm 1 of the container, and the one-call container functions built on it.
#pragma once

#include "crypto/compression_container.hpp"

#include <cstdint>
#include <string>

namespace mkw {

class TAlgoMkwLz final : public TAlgoCompress {
public:
    static constexpr std::uint8_t kAlgoID = 1;

    const char* ClassName() const noexcept override { return "TAlgoMkwLz"; }
    std::uint8_t AlgoID() const noexcept override { return kAlgoID; }
    std::uint32_t AlgoCompressDestLen(std::int32_t PlainLen) const noexcept override;
    std::int32_t AlgoCompress(const std::uint8_t* Plain, std::int32_t PlainLen,
                              std::uint8_t* Comp) const noexcept override;
    std::int32_t AlgoDecompressDestLen(const std::uint8_t* Comp, std::int32_t CompLen) const noexcept override;
    std::int32_t AlgoDecompress(const std::uint8_t* Comp, std::int32_t CompLen, std::uint8_t* Plain,
                                std::int32_t PlainLen) const noexcept override;
    std::int32_t AlgoDecompressPartial(const std::uint8_t* Comp, std::int32_t CompLen, std::uint8_t* Partial,
                                       std::int32_t PartialLenMax) const noexcept override;
};

// The registered MkwLZ object, created with the registry.
TAlgoMkwLz& MkwLzInstance();

// The container of Plain (see TAlgoCompress::Compress).
std::string CompressWithMkwLZ(const std::string& Plain, std::int32_t CompressionSizeTrigger,
                              bool CheckMagicForCompressed);

// The plain data of a container, or an empty string on any failure (decoded with the full decoder). MaxPlainLen
// bounds the plain length the caller is ready to receive.
std::string DecompressWithMkwLZ(const std::uint8_t* Comp, std::int32_t CompLen,
                                std::int32_t MaxPlainLen = kNoPlainLenLimit);
std::string DecompressWithMkwLZ(const std::string& Comp, std::int32_t MaxPlainLen = kNoPlainLenLimit);

} // namespace mkw
