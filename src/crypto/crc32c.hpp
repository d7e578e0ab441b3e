// CRC-32C (Castagnoli polynomial, reflected 0x82F63B78, preset and final complement, as in iSCSI).
#pragma once

#include <cstddef>
#include <cstdint>

namespace mkw {

// The CRC-32C of `len` bytes at `data`, continued from the checksum `previous`: the register starts as the complement
// of `previous` and the result is complemented, so hashing two pieces in turn gives the checksum of the two joined.
// Starting from 0 gives the ordinary checksum. Uses the processor's CRC-32C instruction when it has one.
std::uint32_t Crc32c(std::uint32_t previous, const void* data, std::size_t len) noexcept;

// The two implementations behind Crc32c, exposed so that each can be tested against the other.
std::uint32_t Crc32cTable(std::uint32_t previous, const void* data, std::size_t len) noexcept;
// Only callable when Crc32cHardwareAvailable() is true.
std::uint32_t Crc32cHardware(std::uint32_t previous, const void* data, std::size_t len) noexcept;
bool Crc32cHardwareAvailable() noexcept;

} // namespace mkw
