// The 5-bit issuer packing: published examples, shift handling, and unpacking that stays inside its input.
#include "crypto/baudot.hpp"
#include "p256_openssl_peer.hpp"

#include <gtest/gtest.h>
#include <random>

namespace mkw {
namespace {

TEST(Baudot, PacksTheKnownTexts)
{
    struct Case {
        std::string text, packed;
    };
    const Case cases[] = {
        {"", ""},
        {"a1", "1EEE"},
        {"Key 7/B", "786A4D9FBFC8"},
        {"x-1 y", "EEC77F92A0"},
        {"Ab_1 c", "1E777F91C0"},
        {"\xC3\xA9\x01_~", ""}, // no codes at all: dropped
        {"1\n2", "DDC530"},     // a line feed keeps the figures state
        {"e", "08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::to_hex(BaudotPack(c.text)), c.packed) << c.text;
}

TEST(Baudot, RoundTripsEveryCharacter)
{
    const std::string all = "e\na sius\rdrjnfcktzlwhypqobgmxv3-'87 4,!:(5+)2$6019?@./;";
    EXPECT_EQ(BaudotUnpack(BaudotPack(all)), all);
    EXPECT_EQ(BaudotUnpack(BaudotPack("HELLO World")), "hello world");
    EXPECT_EQ(BaudotUnpack(BaudotPack("12 ab 34\r\n5")), "12 ab 34\r\n5");
}

TEST(Baudot, StopsWhereTheCodesMakeNoSense)
{
    EXPECT_EQ(BaudotUnpack(test::from_hex("DEF7")), "");  // figures twice
    EXPECT_EQ(BaudotUnpack(test::from_hex("1FC0")), "a"); // letters while in letters
    // A character-less code followed by a non-zero byte ends the text; followed by zero it is padding.
    EXPECT_EQ(BaudotUnpack(test::from_hex("180001")), "a");
    EXPECT_EQ(BaudotUnpack(test::from_hex("1800")), "a");
    EXPECT_EQ(BaudotUnpack(test::from_hex("00FF")), "");
    EXPECT_EQ(BaudotUnpack({}), "");
}

TEST(Baudot, UnpackReadsOnlyItsInput)
{
    // Exact-size heap buffers, so a read past the end shows under the address sanitizer.
    std::mt19937 rng(2);
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::uint8_t> data(rng() % 24);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0 : rng());
        const std::string text = BaudotUnpack(data);
        EXPECT_LE(text.size(), data.size() * 8 / 5);
    }
}

} // namespace
} // namespace mkw
