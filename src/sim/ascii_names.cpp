/*
 * Compares two names byte by byte, folding only ASCII A–Z to lowercase; names of different lengths
 * never match.
 */
#include "sim/ascii_names.hpp"

#include <algorithm>

namespace mkw::sim {

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

} // namespace mkw::sim
