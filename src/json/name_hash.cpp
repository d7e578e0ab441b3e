/*
 * Computes the hash that orders written object members and the comparison built on it.
 */
#include "json/name_hash.hpp"

#include "json/unicode.hpp"

namespace mkw::json {

std::uint32_t name_hash(std::string_view name)
{
    std::uint32_t h = 0;
    for_each_utf16_unit(name, [&](char16_t unit) { h = h * 129u + unit + 0x9E370001u; });
    return h;
}

bool name_order_less(std::uint32_t a_hash, std::string_view a, std::uint32_t b_hash, std::string_view b)
{
    // A higher hash sorts first; equal names are never less, so the order stays strict.
    if (a_hash != b_hash) return a_hash > b_hash;
    if (a == b) return false;
    const int units = compare_utf16(a, b);
    if (units != 0) return units < 0;
    return a < b;
}

} // namespace mkw::json
