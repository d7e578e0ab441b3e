// Arbitrary bytes as a compression container, through every reader. The first byte chooses whether the payload
// checksum (bit 0) and a stored container's plain checksum (bit 1) are made to fit, so that the fuzzer reaches the
// decoders behind them; bit 2 runs a write and read round trip of the rest instead.
#include "crypto/algo_mkw_lz.hpp"
#include "crypto/crc32c.hpp"
#include "crypto/load_store_le.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Caps both the input size and the plain size that the readers may produce, at 4 MiB.
constexpr std::int32_t kMaxPlain = 1 << 22;

void RoundTrip(const mkw::TAlgoCompress& algo, const std::string& plain, std::uint8_t options)
{
    // Bits 3 to 7 of the options byte give a trigger from 0 to 496 in steps of 16; options 0x2C
    // gives 5 * 16 = 80. Bit 7 also turns on the magic check.
    const std::int32_t trigger = (options >> 3) * 16;
    const bool checkMagic = (options & 0x80) != 0;
    const std::string container = algo.Compress(plain, trigger, checkMagic);
    // Empty plain text must give an empty container and the reverse. A container may exceed its
    // plain text by at most the 9 header bytes.
    if (plain.empty() != container.empty() || container.size() > plain.size() + 9) __builtin_trap();
    if (algo.Decompress(container, false) != plain || algo.Decompress(container, true) != plain) __builtin_trap();
    // The pointer form writes into a buffer sized by CompressDestLen and returns the count
    // written, which must decode back to the input as well.
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(algo.CompressDestLen(static_cast<std::int32_t>(plain.size()))));
    const std::int32_t n = algo.Compress(reinterpret_cast<const std::uint8_t*>(plain.data()), buffer.data(),
                                         static_cast<std::int32_t>(plain.size()),
                                         static_cast<std::int32_t>(buffer.size()), trigger, checkMagic);
    if (algo.Decompress(std::string(buffer.begin(), buffer.begin() + n), false) != plain) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Empty input is skipped because byte 0 is read as the options.
    if (size == 0 || size > static_cast<std::size_t>(kMaxPlain)) return 0;
    const mkw::TAlgoCompress& algo = mkw::MkwLzInstance();
    const std::uint8_t options = data[0];
    std::string comp(reinterpret_cast<const char*>(data + 1), size - 1);
    if (options & 4) {
        RoundTrip(algo, comp, options);
        return 0;
    }
    // Only containers longer than the 9-byte header are patched. Bit 0 runs first so that bit 1
    // copies the fitted payload checksum from bytes 5 to 8 into bytes 0 to 3.
    if (comp.size() > 9) {
        auto* c = reinterpret_cast<std::uint8_t*>(comp.data());
        if (options & 1) mkw::Store32Le(c + 5, mkw::Crc32c(0, c + 9, comp.size() - 9));
        if (options & 2) std::memcpy(c, c + 5, 4);
    }
    const auto* c = reinterpret_cast<const std::uint8_t*>(comp.data());
    const auto len = static_cast<std::int32_t>(comp.size());

    const std::string whole = algo.Decompress(comp, false, kMaxPlain);
    const std::string safe = algo.Decompress(comp, true, kMaxPlain);
    // An empty result stands for failure, so the two modes are only compared when the whole decode
    // succeeds.
    if (!whole.empty() && safe != whole) __builtin_trap();
    // Bytes 0 to 3 must hold the CRC-32C of the plain text that was produced.
    if (!whole.empty() && mkw::Crc32c(0, whole.data(), whole.size()) != mkw::Load32Le(c)) __builtin_trap();

    std::int32_t plainLen = -1;
    std::string tmp;
    // The pointer form must fail exactly when the string form does, and must otherwise give the
    // same plainLen bytes.
    const std::uint8_t* p = algo.Decompress(c, len, plainLen, tmp, false, kMaxPlain);
    if ((p == nullptr) != whole.empty() || (p && std::string(p, p + plainLen) != whole)) __builtin_trap();

    const std::int32_t header = algo.DecompressHeader(c, len, kMaxPlain);
    if (header < 0 || (!whole.empty() && header != static_cast<std::int32_t>(whole.size()))) __builtin_trap();

    // The limit is the last byte times 61 plus byte 1, from 0 to 15810. Last byte 2 and byte 1 set
    // to 7 give 129.
    const std::int32_t limit = size > 2 ? data[size - 1] * 61 + data[1] : 1;
    std::vector<std::uint8_t> part(static_cast<std::size_t>(limit));
    // A partial decode must fill min(limit, plain size) bytes that match the start of the whole
    // decode.
    const std::int32_t got = algo.DecompressPartial(c, part.data(), len, limit);
    if (got < 0 || got > limit) __builtin_trap();
    if (!whole.empty() && got != std::min<std::int32_t>(limit, static_cast<std::int32_t>(whole.size())))
        __builtin_trap();
    if (!whole.empty() && got > 0 && std::memcmp(part.data(), whole.data(), static_cast<std::size_t>(got)) != 0)
        __builtin_trap();
    return 0;
}
