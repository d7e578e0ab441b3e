/*
 * Adapts the MkwLz codec to the TAlgoMkwLz interface, each method passing its buffers straight to
 * the matching MkwLz function. It also offers free string functions that go through the shared
 * instance MkwLzInstance returns.
 */
#include "crypto/algo_mkw_lz.hpp"

#include "crypto/mkw_lz.hpp"

namespace mkw {

std::uint32_t TAlgoMkwLz::AlgoCompressDestLen(std::int32_t PlainLen) const noexcept
{
    // A zero or negative PlainLen is sized as an empty input.
    return MkwLzEncodeBound(PlainLen > 0 ? static_cast<std::uint32_t>(PlainLen) : 0);
}

std::int32_t TAlgoMkwLz::AlgoCompress(const std::uint8_t* Plain, std::int32_t PlainLen,
                                      std::uint8_t* Comp) const noexcept
{
    return MkwLzEncode(Plain, PlainLen, Comp);
}

std::int32_t TAlgoMkwLz::AlgoDecompressDestLen(const std::uint8_t* Comp, std::int32_t CompLen) const noexcept
{
    const std::int32_t declared = MkwLzDecodedLength(Comp, CompLen);
    // A declared length larger than CompLen bytes could ever decode to is reported as -1. This way
    // a bad header cannot make the caller allocate more than the input can fill.
    return declared <= MkwLzMaxDecodedLength(CompLen) ? declared : -1;
}

std::int32_t TAlgoMkwLz::AlgoDecompress(const std::uint8_t* Comp, std::int32_t CompLen, std::uint8_t* Plain,
                                        std::int32_t PlainLen) const noexcept
{
    return MkwLzDecode(Comp, CompLen, Plain, PlainLen);
}

std::int32_t TAlgoMkwLz::AlgoDecompressPartial(const std::uint8_t* Comp, std::int32_t CompLen, std::uint8_t* Partial,
                                               std::int32_t PartialLenMax) const noexcept
{
    return MkwLzDecodePrefix(Comp, CompLen, Partial, PartialLenMax);
}

std::string CompressWithMkwLZ(const std::string& Plain, std::int32_t CompressionSizeTrigger,
                              bool CheckMagicForCompressed)
{
    return MkwLzInstance().Compress(Plain, CompressionSizeTrigger, CheckMagicForCompressed);
}

std::string DecompressWithMkwLZ(const std::uint8_t* Comp, std::int32_t CompLen, std::int32_t MaxPlainLen)
{
    std::string result;
    // Decompress fills result in place, and MaxPlainLen is passed on as the cap on its size.
    MkwLzInstance().Decompress(Comp, CompLen, result, false, MaxPlainLen);
    return result;
}

std::string DecompressWithMkwLZ(const std::string& Comp, std::int32_t MaxPlainLen)
{
    return MkwLzInstance().Decompress(Comp, false, MaxPlainLen);
}

} // namespace mkw
