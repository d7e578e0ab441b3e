// Record layouts by offset, the content checksum and the identity texts.
#include "crypto/ecc_records.hpp"

#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace mkw {
namespace {

// Fills N bytes with first, first+1 and so on, wrapping modulo 256; pattern<16>(0x10) gives 0x10
// to 0x1F, so a field stored at the wrong offset cannot match by chance.
template <std::size_t N> std::array<std::uint8_t, N> pattern(std::uint8_t first)
{
    std::array<std::uint8_t, N> out;
    std::iota(out.begin(), out.end(), first);
    return out;
}

// One expected field: its name for the failure trace, its start within the stored record and the
// exact bytes it must hold there.
struct FieldAt {
    const char* name;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
};

// Compares each field with the stored bytes at its offset and adds up the field lengths; with
// offsets listed back to back, as every caller here lists them, a total equal to the record size
// shows the fields fill it with no gap or extra byte.
void expect_fields(const std::span<const std::uint8_t> stored, const std::vector<FieldAt>& fields)
{
    std::size_t covered = 0;
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        ASSERT_LE(field.offset + field.bytes.size(), stored.size());
        EXPECT_TRUE(std::equal(field.bytes.begin(), field.bytes.end(), stored.begin() + field.offset));
        covered += field.bytes.size();
    }
    EXPECT_EQ(covered, stored.size()); // no padding anywhere
}

// Each integer has two distinct bytes, so 0x0102 stored as 02 01 shows little-endian order, and
// every array uses its own pattern range.
TECCCertificateSigned sample_signed()
{
    TECCCertificateSigned s;
    s.IssueDate = 0x0102;
    s.ValidityStart = 0x0304;
    s.ValidityEnd = 0x0506;
    s.Serial = pattern<16>(0x10);
    s.Issuer = pattern<16>(0x30);
    s.AuthoritySerial = pattern<16>(0x50);
    s.AuthorityIssuer = pattern<16>(0x70);
    s.PublicKey = pattern<33>(0x90);
    return s;
}

// Both overloads turn a brace list or a fixed array into the vector FieldAt holds, so one table
// can mix literal and pattern bytes.
std::vector<std::uint8_t> v(std::initializer_list<std::uint8_t> bytes)
{
    return bytes;
}
template <std::size_t N> std::vector<std::uint8_t> v(const std::array<std::uint8_t, N>& a)
{
    return {a.begin(), a.end()};
}

TEST(EccRecords, CertificateSignedLayout)
{
    const TECCCertificateSigned s = sample_signed();
    const auto stored = s.Bytes();
    // Three two-byte dates, four 16-byte arrays and a 33-byte key: 6 + 64 + 33 = 103, with
    // PublicKey at 6 + 4 × 16 = 70.
    ASSERT_EQ(stored.size(), 103u);
    expect_fields(stored, {{"IssueDate", 0, v({0x02, 0x01})},
                           {"ValidityStart", 2, v({0x04, 0x03})},
                           {"ValidityEnd", 4, v({0x06, 0x05})},
                           {"Serial", 6, v(s.Serial)},
                           {"Issuer", 22, v(s.Issuer)},
                           {"AuthoritySerial", 38, v(s.AuthoritySerial)},
                           {"AuthorityIssuer", 54, v(s.AuthorityIssuer)},
                           {"PublicKey", 70, v(s.PublicKey)}});
    EXPECT_EQ(TECCCertificateSigned::Load(stored), s);
}

TEST(EccRecords, CertificateContentLayout)
{
    TECCCertificateContent c;
    c.Version = 1;
    c.Signed = sample_signed();
    c.Signature = pattern<64>(0xB0);
    c.CRC = 0xA1B2C3D4;
    const auto stored = c.Bytes();
    // Version 2 + signed part 103 + signature 64 + CRC 4 = 173; the CRC 0xA1B2C3D4 is expected as
    // D4 C3 B2 A1.
    ASSERT_EQ(stored.size(), 173u);
    const auto inner = c.Signed.Bytes();
    expect_fields(stored, {{"Version", 0, v({1, 0})},
                           {"Signed", 2, v(inner)},
                           {"Signature", 105, v(c.Signature)},
                           {"CRC", 169, v({0xD4, 0xC3, 0xB2, 0xA1})}});
    // The signed part starts at 2, so each of its offsets moves by two: Serial from 6 to 8,
    // PublicKey from 70 to 72.
    EXPECT_EQ(stored[8], 0x10);  // Serial
    EXPECT_EQ(stored[24], 0x30); // Issuer
    EXPECT_EQ(stored[40], 0x50); // AuthoritySerial
    EXPECT_EQ(stored[56], 0x70); // AuthorityIssuer
    EXPECT_EQ(stored[72], 0x90); // PublicKey
    EXPECT_EQ(TECCCertificateContent::Load(stored), c);
}

TEST(EccRecords, SignatureCertifiedContentLayout)
{
    TECCSignatureCertifiedContent r;
    r.Version = 1;
    r.Date = 0x1234;
    r.AuthoritySerial = pattern<16>(0x40);
    r.AuthorityIssuer = pattern<16>(0x60);
    r.Signature = pattern<64>(0x80);
    const auto stored = r.Bytes();
    // 2 + 2 + 16 + 16 + 64 = 100 bytes.
    ASSERT_EQ(stored.size(), 100u);
    expect_fields(stored, {{"Version", 0, v({1, 0})},
                           {"Date", 2, v({0x34, 0x12})},
                           {"AuthoritySerial", 4, v(r.AuthoritySerial)},
                           {"AuthorityIssuer", 20, v(r.AuthorityIssuer)},
                           {"Signature", 36, v(r.Signature)}});
    EXPECT_EQ(TECCSignatureCertifiedContent::Load(stored), r);
}

// Random bytes come back unchanged after Load and Bytes, so loading neither checks nor normalises
// a field; the fixed seed repeats the same fifty cases every run.
TEST(EccRecords, AnyBytesSurviveLoadAndStore)
{
    std::mt19937 rng(1);
    for (int i = 0; i < 50; ++i) {
        std::array<std::uint8_t, 173> bytes;
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        EXPECT_EQ(TECCCertificateContent::Load(bytes).Bytes(), bytes);
        const auto first100 = std::span(bytes).first<100>();
        EXPECT_TRUE(std::ranges::equal(TECCSignatureCertifiedContent::Load(first100).Bytes(), first100));
    }
}

TEST(EccRecords, ContentChecksum)
{
    const auto text = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint32_t expected; // worked out independently
    };
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);
    // The empty input and 169 zero bytes both give 0; 169 is the length the content CRC covers.
    const Case cases[] = {{text("abc"), 0xA6B4DA20},           {text("a"), 0x610098B3},
                          {text("foobar"), 0x7B2F673D},        {{}, 0},
                          {std::vector<std::uint8_t>(169), 0}, {all, 0x59755800}};
    for (const auto& c : cases)
        EXPECT_EQ(EccContentChecksum(c.bytes), c.expected);

    TECCCertificateContent content;
    content.Signed = sample_signed();
    const auto stored = content.Bytes();
    // EccContentCRC equals the checksum of the 169 bytes before the CRC field, which starts at
    // offset 169.
    EXPECT_EQ(EccContentCRC(content), EccContentChecksum(std::span(stored).first(169)));
    content.CRC = 12345; // the CRC field itself is not covered
    EXPECT_EQ(EccContentCRC(content), EccContentChecksum(std::span(stored).first(169)));
}

// An all-zero id gives empty text; any other gives 32 uppercase hex digits with leading zeros
// kept, as the 0xFE in the last byte shows.
TEST(EccRecords, IdText)
{
    EXPECT_EQ(EccIdText(TECCCertificateID{}), "");
    EXPECT_EQ(EccIdText(pattern<16>(0)), "000102030405060708090A0B0C0D0E0F");
    TECCCertificateID last{};
    last[15] = 0xFE;
    EXPECT_EQ(EccIdText(last), "000000000000000000000000000000FE");
}

TEST(EccRecords, IssuerText)
{
    TECCCertificateIssuer issuer;
    // Uppercase is folded to lowercase and the underscore dropped, so the text reads back as "ab1
    // c"; false goes with a text that needed no cutting, while the 26-letter text below returns
    // true.
    EXPECT_FALSE(EccIssuerFromText("Ab_1 c", issuer));
    const TECCCertificateIssuer expected = {0x1E, 0x77, 0x7F, 0x91, 0xC0};
    EXPECT_EQ(issuer, expected);
    EXPECT_EQ(EccIssuerText(issuer), "ab1 c");

    EXPECT_EQ(EccIssuerText(TECCCertificateIssuer{}), "");
    // These bytes are shown as the 32 uppercase hex digits of all 16 bytes rather than as letters.
    TECCCertificateIssuer figs_twice{0xDE, 0xF7, 0x12, 0x34};
    EXPECT_EQ(EccIssuerText(figs_twice), "DEF71234000000000000000000000000");

    // 25 letters pack to 125 bits (16 bytes); 26 need 17 bytes and are cut to the first 25.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    EXPECT_FALSE(EccIssuerFromText(letters.substr(0, 25), issuer));
    EXPECT_EQ(EccIssuerText(issuer), letters.substr(0, 25));
    EXPECT_TRUE(EccIssuerFromText(letters, issuer));
    EXPECT_EQ(EccIssuerText(issuer), letters.substr(0, 25));

    // Empty text returns false and clears the issuer to all zeros, so nothing of the previous
    // 25-letter value survives.
    EXPECT_FALSE(EccIssuerFromText("", issuer));
    EXPECT_EQ(issuer, TECCCertificateIssuer{});
}

TEST(EccRecords, AbsentFields)
{
    // Only an all-zero value counts as absent; a single non-zero byte, even the last, makes a
    // signature present.
    EXPECT_TRUE(EccIsAbsent(TECCPublicKey{}));
    TECCSignature signature{};
    signature[63] = 1;
    EXPECT_FALSE(EccIsAbsent(signature));
}

} // namespace
} // namespace mkw
