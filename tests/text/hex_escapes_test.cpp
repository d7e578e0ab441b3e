/*
 * Tests decoding of escapes made of a chosen marker character and two hexadecimal digits, in
 * either letter case.
 */
#include "text/hex_escapes.hpp"

#include <gtest/gtest.h>

namespace mkw::text {
namespace {

TEST(HexEscapes, AMarkerAndTwoHexadecimalDigitsGiveOneByte)
{
    EXPECT_EQ(decodeHexEscapes("a%20b%2fc%2F", '%'), "a b/c/");
    EXPECT_EQ(decodeHexEscapes("/S#69ze", '#'), "/Size");
    EXPECT_EQ(decodeHexEscapes("%E2%82%AC", '%'), "\xE2\x82\xAC");
    EXPECT_EQ(decodeHexEscapes("%00", '%'), std::string(1, '\0'));
    // A marker without two digits after it stays.
    EXPECT_EQ(decodeHexEscapes("100% %g1 %1 %", '%'), "100% %g1 %1 %");
    // Only the marker that is passed in starts an escape.
    EXPECT_EQ(decodeHexEscapes("#20", '%'), "#20");
}

} // namespace
} // namespace mkw::text
