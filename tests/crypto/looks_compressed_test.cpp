/*
 * Tests LooksCompressed, which judges a buffer by its leading bytes. First it checks a list of
 * signatures, each padded to nine bytes, then rules over the second 32-bit word. Cases are written
 * as hex text and turned into bytes by ParseHex.
 */
#include "crypto/looks_compressed.hpp"
#include "lz_test_data.hpp"

#include <gtest/gtest.h>

namespace mkw {
namespace {

using namespace lztest;

TEST(LooksCompressed, RecognisesEveryKnownSignatureFromNineBytes)
{
    const char* const signatures[] = {
        "49492A00", "504B0304", "04224D18", "52617221", "49536328", "4D4D002A", "4D4D002B", "47494638", "664C6143",
        "4D534346", "52494646", "774F4646", "89504E47", "FF4C5A4D", "3026B275", "6D6F6F76", "5F27A889", "D7CDC69A",
        "A5A5A5A5", "A5A5ABA5", "5110A5AB", "ABA5A5AB", "377ABCAF", "000001B7", "000001BA", "CECECECE", "D0CF11E0",
        "1F8B08",   "494433",   "492049",   "435753",   "465753",   "5A5753",   "464C56",   "425A68",   "FFD8FF",
    };
    for (const char* signature : signatures) {
        Bytes data = ParseHex(signature);
        // Padding with 'x' puts every signature, of three or four bytes, at exactly nine bytes.
        // The eight-byte check below shows that nine is the minimum whatever the signature's
        // length.
        data.resize(9, 'x');
        EXPECT_TRUE(LooksCompressed(data.data(), data.size())) << signature;
        EXPECT_FALSE(LooksCompressed(data.data(), 8)) << signature << ", 8 bytes";
    }
    // The count guards the list: 27 four-byte entries, then 9 three-byte ones.
    EXPECT_EQ(std::size(signatures), 27u + 9u);
}

TEST(LooksCompressed, SecondWordRules)
{
    const struct {
        const char* hex;
        bool expected;
    } cases[] = {
        {"11223344 66747970 00", true},        // ftyp, whatever the first word
        {"00000000 6D6F6F76 00", true},        // moov
        {"11223344 01000000 55667788", true},  // word 1, first and third words differ
        {"11223344 01000000 11223344", false}, // word 1, equal
        {"11223344 01000000 112233", false},   // word 1, no third word to compare
        {"11223344 01000000 11", false},       //
        {"54686520 6D61726B 696E67", false},   // "The marking"
        {"504B0303 00000000 00", false},       // near miss
    };
    // The equal-words rule needs a full third word: an 11-byte input, whose third word has only
    // three bytes, is refused.
    for (const auto& c : cases) {
        const Bytes data = ParseHex(c.hex);
        EXPECT_EQ(LooksCompressed(data.data(), data.size()), c.expected) << c.hex;
    }
    // A null pointer is refused even with a nonzero length.
    EXPECT_FALSE(LooksCompressed(nullptr, 100));
}

} // namespace
} // namespace mkw
