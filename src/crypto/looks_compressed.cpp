#include "crypto/looks_compressed.hpp"

#include "crypto/load_store_le.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace mkw {
namespace {

using Magic4 = std::array<std::uint8_t, 4>;
using Magic3 = std::array<std::uint8_t, 3>;

constexpr std::array<Magic4, 27> kMagic4{{
    {0x49, 0x49, 0x2A, 0x00}, // TIFF, little-endian
    {0x50, 0x4B, 0x03, 0x04}, // ZIP
    {0x04, 0x22, 0x4D, 0x18}, // LZ4 frame
    {0x52, 0x61, 0x72, 0x21}, // RAR
    {0x49, 0x53, 0x63, 0x28}, // InstallShield cabinet
    {0x4D, 0x4D, 0x00, 0x2A}, // TIFF, big-endian
    {0x4D, 0x4D, 0x00, 0x2B}, // BigTIFF
    {0x47, 0x49, 0x46, 0x38}, // GIF
    {0x66, 0x4C, 0x61, 0x43}, // FLAC
    {0x4D, 0x53, 0x43, 0x46}, // Microsoft cabinet
    {0x52, 0x49, 0x46, 0x46}, // RIFF
    {0x77, 0x4F, 0x46, 0x46}, // WOFF
    {0x89, 0x50, 0x4E, 0x47}, // PNG
    {0xFF, 0x4C, 0x5A, 0x4D}, // LZMA
    {0x30, 0x26, 0xB2, 0x75}, // ASF media
    {0x6D, 0x6F, 0x6F, 0x76}, // QuickTime
    {0x5F, 0x27, 0xA8, 0x89}, {0xD7, 0xCD, 0xC6, 0x9A}, {0xA5, 0xA5, 0xA5, 0xA5}, {0xA5, 0xA5, 0xAB, 0xA5},
    {0x51, 0x10, 0xA5, 0xAB}, {0xAB, 0xA5, 0xA5, 0xAB}, {0x37, 0x7A, 0xBC, 0xAF}, // 7-Zip
    {0x00, 0x00, 0x01, 0xB7},                                                     // MPEG
    {0x00, 0x00, 0x01, 0xBA},                                                     // MPEG
    {0xCE, 0xCE, 0xCE, 0xCE},                                                     // JCEKS key store
    {0xD0, 0xCF, 0x11, 0xE0},                                                     // OLE compound file
}};

constexpr std::array<Magic3, 9> kMagic3{{
    {0x1F, 0x8B, 0x08}, // gzip
    {0x49, 0x44, 0x33}, // MP3 with an ID3 tag
    {0x49, 0x20, 0x49}, // TIFF
    {0x43, 0x57, 0x53}, // Flash
    {0x46, 0x57, 0x53}, // Flash
    {0x5A, 0x57, 0x53}, // Flash
    {0x46, 0x4C, 0x56}, // Flash video
    {0x42, 0x5A, 0x68}, // bzip2
    {0xFF, 0xD8, 0xFF}, // JPEG
}};

template <std::size_t N, std::size_t M>
bool StartsWithAny(const std::uint8_t* p, const std::array<std::array<std::uint8_t, N>, M>& table)
{
    return std::any_of(table.begin(), table.end(),
                       [p](const auto& magic) { return std::memcmp(p, magic.data(), N) == 0; });
}

} // namespace

bool LooksCompressed(const void* data, std::size_t len) noexcept
{
    if (data == nullptr || len <= 8) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (StartsWithAny(p, kMagic4) || StartsWithAny(p, kMagic3)) return true;
    const std::uint32_t second = Load32Le(p + 4);
    if (second == 1) {
        // Compares the first word with the third; data too short to hold the third is not recognised.
        return len >= 12 && Load32Le(p) != Load32Le(p + 8);
    }
    constexpr std::uint8_t ftyp[4] = {0x66, 0x74, 0x79, 0x70};
    constexpr std::uint8_t moov[4] = {0x6D, 0x6F, 0x6F, 0x76};
    return std::memcmp(p + 4, ftyp, 4) == 0 || std::memcmp(p + 4, moov, 4) == 0;
}

} // namespace mkw
