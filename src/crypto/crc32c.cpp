#include "crypto/crc32c.hpp"

#include "crypto/load_store_le.hpp"

#include <array>

#if defined(__x86_64__)
#include <nmmintrin.h>
#define MKW_CRC32C_X86 1
#endif

namespace mkw {
namespace {

constexpr std::uint32_t kPoly = 0x82F63B78u; // reflected Castagnoli polynomial

// Slicing-by-8 tables: kSlice[k][b] is the register after byte b followed by k zero bytes.
using SliceTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr SliceTables MakeSliceTables()
{
    SliceTables t{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t r = b;
        for (int i = 0; i < 8; ++i)
            r = (r & 1) ? (r >> 1) ^ kPoly : r >> 1;
        t[0][b] = r;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t b = 0; b < 256; ++b)
            t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
    return t;
}

constexpr SliceTables kSlice = MakeSliceTables();

} // namespace

std::uint32_t Crc32cTable(std::uint32_t previous, const void* data, std::size_t len) noexcept
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t crc = ~previous;
    for (; len >= 8; len -= 8, p += 8) {
        const std::uint64_t v = Load64Le(p) ^ crc;
        crc = kSlice[7][v & 0xFF] ^ kSlice[6][(v >> 8) & 0xFF] ^ kSlice[5][(v >> 16) & 0xFF] ^
              kSlice[4][(v >> 24) & 0xFF] ^ kSlice[3][(v >> 32) & 0xFF] ^ kSlice[2][(v >> 40) & 0xFF] ^
              kSlice[1][(v >> 48) & 0xFF] ^ kSlice[0][v >> 56];
    }
    for (; len > 0; --len, ++p)
        crc = (crc >> 8) ^ kSlice[0][(crc ^ *p) & 0xFF];
    return ~crc;
}

#if MKW_CRC32C_X86

namespace {

// The instruction has a latency of three cycles but can start one per cycle, so long inputs are hashed as three
// interleaved streams whose registers are joined afterwards. Joining needs the register of the first stream advanced
// over the length of the next one, i.e. multiplied by x^(8n) modulo the polynomial; for the two fixed block lengths
// used here that linear map is tabulated byte by byte.
constexpr std::size_t kLongBlock = 4096; // bytes per stream
constexpr std::size_t kShortBlock = 256;

// Product of two polynomials modulo the polynomial, in the reflected representation (bit 31 is x^0).
constexpr std::uint32_t MultiplyModPoly(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t product = 0;
    for (int i = 0; i < 32; ++i) {
        if (a & (0x80000000u >> i)) product ^= b;
        b = (b & 1) ? (b >> 1) ^ kPoly : b >> 1;
    }
    return product;
}

constexpr std::uint32_t XPowModPoly(std::uint64_t exponent)
{
    std::uint32_t result = 0x80000000u; // x^0
    std::uint32_t base = 0x40000000u;   // x^1
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1) result = MultiplyModPoly(result, base);
        base = MultiplyModPoly(base, base);
    }
    return result;
}

using ShiftTable = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr ShiftTable MakeShiftTable(std::size_t bytes)
{
    const std::uint32_t factor = XPowModPoly(8 * static_cast<std::uint64_t>(bytes));
    ShiftTable t{};
    for (std::size_t k = 0; k < 4; ++k)
        for (std::uint32_t b = 0; b < 256; ++b)
            t[k][b] = MultiplyModPoly(factor, b << (8 * k));
    return t;
}

constexpr ShiftTable kShiftLong = MakeShiftTable(kLongBlock);
constexpr ShiftTable kShiftShort = MakeShiftTable(kShortBlock);

inline std::uint32_t Shift(const ShiftTable& t, std::uint32_t crc)
{
    return t[0][crc & 0xFF] ^ t[1][(crc >> 8) & 0xFF] ^ t[2][(crc >> 16) & 0xFF] ^ t[3][crc >> 24];
}

template <std::size_t Block>
__attribute__((target("sse4.2"))) inline void ThreeStreams(std::uint64_t& crc, const std::uint8_t*& p, std::size_t& len,
                                                           const ShiftTable& shift)
{
    while (len >= 3 * Block) {
        std::uint64_t c0 = crc, c1 = 0, c2 = 0;
        for (std::size_t i = 0; i < Block; i += 8) {
            c0 = _mm_crc32_u64(c0, Load64Le(p + i));
            c1 = _mm_crc32_u64(c1, Load64Le(p + Block + i));
            c2 = _mm_crc32_u64(c2, Load64Le(p + 2 * Block + i));
        }
        crc = Shift(shift, static_cast<std::uint32_t>(c0)) ^ c1;
        crc = Shift(shift, static_cast<std::uint32_t>(crc)) ^ c2;
        p += 3 * Block;
        len -= 3 * Block;
    }
}

} // namespace

__attribute__((target("sse4.2"))) std::uint32_t Crc32cHardware(std::uint32_t previous, const void* data,
                                                               std::size_t len) noexcept
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint64_t crc = static_cast<std::uint32_t>(~previous);
    for (; len > 0 && (reinterpret_cast<std::uintptr_t>(p) & 7) != 0; --len, ++p)
        crc = _mm_crc32_u8(static_cast<std::uint32_t>(crc), *p);
    ThreeStreams<kLongBlock>(crc, p, len, kShiftLong);
    ThreeStreams<kShortBlock>(crc, p, len, kShiftShort);
    for (; len >= 8; len -= 8, p += 8)
        crc = _mm_crc32_u64(crc, Load64Le(p));
    for (; len > 0; --len, ++p)
        crc = _mm_crc32_u8(static_cast<std::uint32_t>(crc), *p);
    return ~static_cast<std::uint32_t>(crc);
}

bool Crc32cHardwareAvailable() noexcept
{
    __builtin_cpu_init(); // may run before the constructors that would otherwise set up the feature flags
    return __builtin_cpu_supports("sse4.2");
}

#else

std::uint32_t Crc32cHardware(std::uint32_t previous, const void* data, std::size_t len) noexcept
{
    return Crc32cTable(previous, data, len);
}

bool Crc32cHardwareAvailable() noexcept
{
    return false;
}

#endif

std::uint32_t Crc32c(std::uint32_t previous, const void* data, std::size_t len) noexcept
{
    // Chosen once, on the first call.
    static const auto implementation = Crc32cHardwareAvailable() ? &Crc32cHardware : &Crc32cTable;
    return implementation(previous, data, len);
}

} // namespace mkw
