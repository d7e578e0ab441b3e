// Lengths as the office hosts and the registry count them: UTF-16 code units.
#include "json/unicode.hpp"
#include <gtest/gtest.h>

namespace mkw::json {
namespace {

TEST(Utf16Length, CountsCodeUnitsNotBytesOrCodePoints)
{
    const struct {
        const char* what;
        std::string_view text;
        std::size_t units;
    } cases[] = {
        {"empty", "", 0},
        {"ASCII", "SECRET", 6},
        {"two-byte letters", "\xc3\xa9t\xc3\xa9", 3},                   // "été"
        {"three-byte sign", "\xe2\x82\xac", 1},                         // "€"
        {"above U+FFFF: a surrogate pair", "a\xf0\x9f\x98\x80", 3},     // "a😀"
        {"lone surrogate in its three-byte form", "\xed\xa0\x80", 1},   // U+D800
        {"bytes that start no sequence count one each", "\xff\xc3", 2}, // each becomes U+FFFD
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16_length(c.text), c.units) << c.what;
}

} // namespace
} // namespace mkw::json
