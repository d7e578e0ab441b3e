// The 5-bit text packing of certificate issuers: codes in two shift states, letters and figures, with code 27
// switching to figures and 31 back to letters. Packing is case-less; unpacking yields lower-case ASCII.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mkw {

// Packs the bytes of a text, most significant bit first; bytes without a code are dropped.
std::vector<std::uint8_t> BaudotPack(std::string_view text);

// Unpacks codes until the data ends or a code makes no sense where it stands. A code without a character is
// skipped while the byte after the current one is zero (padding), and ends the text otherwise; past the end of the
// data that byte counts as zero, so nothing beyond the data is read.
std::string BaudotUnpack(std::span<const std::uint8_t> data);

} // namespace mkw
