// Windows-1252 both ways, against python3's cp1252 codec.
#include "support/test_files.hpp"
#include "text/windows_1252.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>

namespace mkw::text {
namespace {

TEST(Windows1252, EveryByteStandsForWhatPythonsCodecSaysAndBack)
{
    // One code point per byte, in decimal; 65533 where the code page assigns nothing.
    std::istringstream python(
        test::run("/usr/bin/python3 -c \"print(' '.join(str(ord(c)) for c in bytes(range(256)).decode('cp1252', "
                  "'replace')))\""));
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        std::uint32_t code = 0;
        ASSERT_TRUE(python >> code);
        const auto expected = static_cast<char32_t>(code);
        EXPECT_EQ(fromWindows1252(static_cast<unsigned char>(byte)), expected);
        if (expected == 0xFFFD) continue;
        EXPECT_EQ(toWindows1252(expected), static_cast<unsigned char>(byte));
    }
    // Characters the code page lacks: the controls whose codes it gives typographic characters, and everything
    // beyond it.
    for (const char32_t ch : {char32_t{0x80}, char32_t{0x96}, char32_t{0x9F}, char32_t{0x100}, char32_t{0x2192},
                              char32_t{0xFFFD}, char32_t{0x1F600}})
        EXPECT_EQ(toWindows1252(ch), std::nullopt) << static_cast<std::uint32_t>(ch);
}

} // namespace
} // namespace mkw::text
