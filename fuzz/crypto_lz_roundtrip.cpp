// Arbitrary bytes encoded with MkwLZ must stay within the bound and decode to themselves, wholly and in part.
#include "crypto/mkw_lz.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The 16 MiB cap keeps the size within int32 for the encoder's signed lengths.
    if (size > (1u << 24)) return 0;
    const auto n = static_cast<std::int32_t>(size);
    std::vector<std::uint8_t> stream(mkw::MkwLzEncodeBound(static_cast<std::uint32_t>(n)));
    const std::int32_t len = mkw::MkwLzEncode(data, n, stream.data());
    // The stream must hold at least 2 bytes and fit in the bound it was given.
    if (len < 2 || static_cast<std::size_t>(len) > stream.size()) __builtin_trap();
    stream.resize(static_cast<std::size_t>(len));

    std::vector<std::uint8_t> plain(size);
    if (mkw::MkwLzDecode(stream.data(), len, plain.data(), n) != n) __builtin_trap();
    if (size > 0 && std::memcmp(plain.data(), data, size) != 0) __builtin_trap();

    // The limit falls from 0 to size. For example, size 10 with byte 0 set to 3 gives 393 mod 11 =
    // 8.
    const std::int32_t limit = size > 0 ? static_cast<std::int32_t>((data[0] * 131u) % (size + 1)) : 0;
    std::vector<std::uint8_t> part(static_cast<std::size_t>(limit));
    // The prefix decoder must give exactly limit bytes equal to the start of the input.
    if (mkw::MkwLzDecodePrefix(stream.data(), len, part.data(), limit) != limit) __builtin_trap();
    if (limit > 0 && std::memcmp(part.data(), data, part.size()) != 0) __builtin_trap();
    return 0;
}
