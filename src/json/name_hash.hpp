#pragma once
// The order of object members when written: by a hash of the name, which the configuration signature depends on.
#include <cstdint>
#include <string_view>

namespace mkw::json {

struct Member;

// h := h * 129 + unit + 0x9E370001 (mod 2^32) over the name's UTF-16 code units, from 0.
std::uint32_t name_hash(std::string_view name);

// Writer order: hash descending as unsigned, then UTF-16 code units ascending (then bytes, so the order is total).
// `a_hash` and `b_hash` are the names' hashes.
bool name_order_less(std::uint32_t a_hash, std::string_view a, std::uint32_t b_hash, std::string_view b);

} // namespace mkw::json
