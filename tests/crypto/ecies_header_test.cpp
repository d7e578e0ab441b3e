/*
 * Checks the 228-byte header that opens each encrypted message: where each field lands when
 * written, that Read and Write round-trip, that its CRC-32C agrees with python's crc32c module,
 * which headers the validity checks refuse, and the algorithm table. Tests build a header with
 * SampleHeader, write it to a buffer, compute the checksum from those bytes, then write again to
 * store it.
 */
#include "cert_test_tools.hpp"
#include "crypto/ecies_header.hpp"

#include <cstring>
#include <gtest/gtest.h>

namespace mkw {
namespace {

// Every field gets its own byte range: issuer 0x10 on, serial 0x20 on, key 0x40 on, MAC 0x80 on,
// the signature slot all 0xFF, and integers with distinct bytes so their order shows.
EciesHeader SampleHeader()
{
    EciesHeader h;
    std::memcpy(h.Magic.data(), kEciesMagicPlain, 16);
    for (size_t i = 0; i < 16; ++i) {
        h.RecipientIssuer[i] = static_cast<uint8_t>(0x10 + i);
        h.RecipientSerial[i] = static_cast<uint8_t>(0x20 + i);
    }
    h.PlainSize = 0x04030201;
    h.EncryptionDate = 0x0605;
    h.FileTime = 0x0A090807;
    h.Algorithm = 4;
    for (size_t i = 0; i < 33; ++i)
        h.EphemeralKey[i] = static_cast<uint8_t>(0x40 + i);
    h.SignatureContent.fill(0xFF);
    for (size_t i = 0; i < 32; ++i)
        h.Mac[i] = static_cast<uint8_t>(0x80 + i);
    return h;
}

TEST(EciesHeader, FieldsSitAtTheirOffsets)
{
    EciesHeader h = SampleHeader();
    h.HeaderCrc = 0xDDCCBBAA;
    uint8_t b[kEciesHeaderSize];
    h.Write(b);
    EXPECT_EQ(std::memcmp(b, "MkwEccEncrypted\x1A", 16), 0);
    EXPECT_EQ(b[16], 0x10);
    EXPECT_EQ(b[32], 0x20);
    // Bytes 48 to 58 read 01 02 03 04 for PlainSize, 05 06 for the date, 07 08 09 0A for the file
    // time and 04 for the algorithm, all little-endian.
    EXPECT_EQ(test::Hex(Bytes(b + 48, b + 59)), "0102030405060708090a04");
    // The 33-byte ephemeral key fills 59 to 91, the 100-byte signature slot 92 to 191, the MAC 192
    // to 223 and the CRC 224 to 227.
    EXPECT_EQ(b[59], 0x40);
    EXPECT_EQ(b[91], 0x40 + 32);
    EXPECT_EQ(b[92], 0xFF);
    EXPECT_EQ(b[191], 0xFF);
    EXPECT_EQ(b[192], 0x80);
    EXPECT_EQ(test::Hex(Bytes(b + 224, b + 228)), "aabbccdd");
    const EciesHeader back = EciesHeader::Read(b);
    uint8_t again[kEciesHeaderSize];
    back.Write(again);
    EXPECT_EQ(std::memcmp(b, again, kEciesHeaderSize), 0);
}

// The checksum is CRC-32C of the first 224 bytes continued from the first four MAC bytes, as python's crc32c
// module continues a checksum; with those four bytes zero it is the plain CRC-32C.
TEST(EciesHeader, ChecksumMatchesPython)
{
    test::TempFolder folder;
    // With a non-zero seed only the continued checksum is compared; with the first four MAC bytes
    // zeroed the plain CRC-32C must match too.
    for (bool zeroSeed : {false, true}) {
        EciesHeader h = SampleHeader();
        if (zeroSeed) std::memset(h.Mac.data(), 0, 4);
        uint8_t b[kEciesHeaderSize];
        h.Write(b);
        test::WriteFileBytes(folder / "h.bin", Bytes(b, b + kEciesHeaderSize));
        const std::string peer = test::RunPython(folder, R"PY(
import crc32c, sys
b = open(sys.argv[1], 'rb').read()
print(crc32c.crc32c(b[:224], int.from_bytes(b[192:196], 'little')), crc32c.crc32c(b[:224]))
)PY",
                                                 "'" + (folder / "h.bin").string() + "'");
        // The checksum is taken from the written bytes, not the struct, so a header must be
        // written before its CRC is computed.
        const uint32_t ours = EciesHeaderComputeCrc(b);
        EXPECT_EQ(peer.substr(0, peer.find(' ')), std::to_string(ours));
        if (zeroSeed) {
            EXPECT_EQ(peer.substr(peer.find(' ') + 1), std::to_string(ours));
        }
    }
}

TEST(EciesHeader, ValidityAndReading)
{
    EciesHeader h = SampleHeader();
    // One byte longer than a header: EciesHeaderRead accepts 229 bytes but refuses exactly 228,
    // and refuses a null buffer whatever the length.
    uint8_t b[kEciesHeaderSize + 1] = {};
    h.Write(b);
    // The second Write stores the CRC just computed from the first.
    h.HeaderCrc = EciesHeaderComputeCrc(b);
    h.Write(b);
    EXPECT_EQ(EciesHeaderMagicIndex(h), 0);
    EXPECT_FALSE(EciesHeaderHasMetaData(h));
    EXPECT_TRUE(EciesHeaderIsValid(h));
    EciesHeader read;
    EXPECT_TRUE(EciesHeaderRead(b, sizeof b, read));
    EXPECT_EQ(read.PlainSize, h.PlainSize);
    EXPECT_FALSE(EciesHeaderRead(b, kEciesHeaderSize, read));
    EXPECT_FALSE(EciesHeaderRead(nullptr, 500, read));

    // Any header byte changed breaks the checksum.
    for (size_t i = 0; i < kEciesHeaderSize; i += 7) {
        uint8_t copy[kEciesHeaderSize + 1];
        std::memcpy(copy, b, sizeof copy);
        copy[i] ^= 0x01;
        EXPECT_FALSE(EciesHeaderRead(copy, sizeof copy, read)) << i;
    }
    // A wrong magic or an algorithm outside 1 to 16 is refused even with a matching checksum.
    for (int variant = 0; variant < 3; ++variant) {
        EciesHeader bad = SampleHeader();
        if (variant == 0) bad.Magic[3] = 'x';
        if (variant == 1) bad.Algorithm = 0;
        if (variant == 2) bad.Algorithm = 17;
        uint8_t c[kEciesHeaderSize];
        bad.Write(c);
        bad.HeaderCrc = EciesHeaderComputeCrc(c);
        EXPECT_FALSE(EciesHeaderIsValid(bad)) << variant;
    }
    EciesHeader meta = SampleHeader();
    std::memcpy(meta.Magic.data(), kEciesMagicMetaData, 16);
    EXPECT_EQ(EciesHeaderMagicIndex(meta), 1);
    EXPECT_TRUE(EciesHeaderHasMetaData(meta));
}

TEST(EciesHeader, AlgorithmTable)
{
    struct Row {
        uint8_t value;
        bool compressed;
        size_t keySize;
        AesMode mode;
        uint8_t fallback;
    } rows[] = {
        {1, false, 32, AesMode::Cfb, 1},   {2, false, 32, AesMode::Cbc, 2},   {3, false, 32, AesMode::Ofb, 3},
        {4, false, 32, AesMode::Ctr, 4},   {5, true, 32, AesMode::Cfb, 1},    {6, true, 32, AesMode::Cbc, 2},
        {7, true, 32, AesMode::Ofb, 3},    {8, true, 32, AesMode::Ctr, 4},    {9, true, 16, AesMode::Cfb, 13},
        {10, true, 16, AesMode::Cbc, 14},  {11, true, 16, AesMode::Ofb, 15},  {12, true, 16, AesMode::Ctr, 16},
        {13, false, 16, AesMode::Cfb, 13}, {14, false, 16, AesMode::Cbc, 14}, {15, false, 16, AesMode::Ofb, 15},
        {16, false, 16, AesMode::Ctr, 16},
    };
    // 1 to 4 are AES-256 uncompressed in CFB, CBC, OFB, CTR; 5 to 8 the same compressed; 9 to 12
    // AES-128 compressed; 13 to 16 AES-128 uncompressed. Each fallback keeps key size and mode
    // without compression, so 10 falls back to 14 and 14 to itself.
    for (const auto& r : rows) {
        const EciesAlgoInfo info = EciesAlgoInfoOf(static_cast<TECIESAlgo>(r.value));
        EXPECT_EQ(info.compressed, r.compressed) << int{r.value};
        EXPECT_EQ(info.keySize, r.keySize) << int{r.value};
        EXPECT_EQ(info.mode, r.mode) << int{r.value};
        EXPECT_EQ(static_cast<uint8_t>(info.fallback), r.fallback) << int{r.value};
    }
    // 0 has the name ecaUnknown yet is not a known algorithm, and 17 has no name.
    EXPECT_EQ(EciesAlgoName(0), "ecaUnknown");
    EXPECT_EQ(EciesAlgoName(9), "ecaPBKDF2_HMAC_SHA256_AES128_CFB_MKWLZ");
    EXPECT_EQ(EciesAlgoName(16), "ecaPBKDF2_HMAC_SHA256_AES128_CTR");
    EXPECT_EQ(EciesAlgoName(17), "");
    EXPECT_FALSE(EciesAlgoIsKnown(0));
    EXPECT_FALSE(EciesAlgoIsKnown(17));
}

} // namespace
} // namespace mkw
