// Little-endian loads and stores of unaligned 16-, 32- and 64-bit words.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace mkw {

namespace detail {
// Swaps only on big-endian hosts; a byte swap is its own inverse, so the same function serves both
// loads and stores.
inline std::uint16_t ToLe(std::uint16_t v) noexcept
{
    return std::endian::native == std::endian::little ? v : __builtin_bswap16(v);
}
inline std::uint32_t ToLe(std::uint32_t v) noexcept
{
    return std::endian::native == std::endian::little ? v : __builtin_bswap32(v);
}
inline std::uint64_t ToLe(std::uint64_t v) noexcept
{
    return std::endian::native == std::endian::little ? v : __builtin_bswap64(v);
}
// memcpy avoids unaligned and type-punned access; the pointer needs sizeof(T) readable bytes.
template <class T> inline T LoadLe(const void* p) noexcept
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return ToLe(v);
}
template <class T> inline void StoreLe(void* p, T v) noexcept
{
    v = ToLe(v);
    std::memcpy(p, &v, sizeof v);
}
} // namespace detail

// Bytes 34 12 give 0x1234 on any host.
inline std::uint16_t Load16Le(const void* p) noexcept
{
    return detail::LoadLe<std::uint16_t>(p);
}
inline std::uint32_t Load32Le(const void* p) noexcept
{
    return detail::LoadLe<std::uint32_t>(p);
}
inline std::uint64_t Load64Le(const void* p) noexcept
{
    return detail::LoadLe<std::uint64_t>(p);
}
inline void Store16Le(void* p, std::uint16_t v) noexcept
{
    detail::StoreLe(p, v);
}
// Store32Le(p, 0x11223344) writes the bytes 44 33 22 11.
inline void Store32Le(void* p, std::uint32_t v) noexcept
{
    detail::StoreLe(p, v);
}
inline void Store64Le(void* p, std::uint64_t v) noexcept
{
    detail::StoreLe(p, v);
}

} // namespace mkw
