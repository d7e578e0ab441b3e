// Arbitrary bytes as an MkwLZ stream: the full and the prefix decoder must stay inside their buffers, and agree.
#include "crypto/mkw_lz.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Larger declared lengths are decoded into this much, which must be refused.
constexpr std::int32_t kMaxOutput = 1 << 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(kMaxOutput)) return 0; // keeps lengths 32-bit and runs quick
    const auto len = static_cast<std::int32_t>(size);
    const std::int32_t declared = mkw::MkwLzDecodedLength(data, len);
    if (declared < 0) return 0;
    const std::int32_t capacity = std::min(declared, kMaxOutput);

    // Buffers of exactly the capacity given, so that the sanitizers see any write past them.
    std::vector<std::uint8_t> full(static_cast<std::size_t>(capacity));
    const std::int32_t produced = mkw::MkwLzDecode(data, len, full.data(), capacity);
    if (produced < -1 || produced > declared) __builtin_trap();
    if (declared > capacity && produced != -1) __builtin_trap();

    const std::int32_t limit = size > 2 ? std::min<std::int32_t>(capacity, data[size - 1] * 97 + data[2]) : 1;
    std::vector<std::uint8_t> part(static_cast<std::size_t>(std::min(limit, declared)));
    const std::int32_t prefix = mkw::MkwLzDecodePrefix(data, len, part.data(), limit);
    if (prefix < -1 || prefix > std::min(limit, declared)) __builtin_trap();
    if (produced == declared) {
        // A stream the full decoder accepts gives the same first bytes to the prefix decoder.
        if (prefix != std::min(limit, declared)) __builtin_trap();
        if (!part.empty() && std::memcmp(part.data(), full.data(), part.size()) != 0) __builtin_trap();
    }
    return 0;
}
