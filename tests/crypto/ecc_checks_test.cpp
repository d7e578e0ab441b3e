// Certificate and signature record checks, on records signed with the primitives.
#include "crypto/ecc_checks.hpp"
#include "p256_openssl_peer.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace mkw {
namespace {

// Today as an ECC day count, used by every date check below so that no test depends on the clock.
constexpr EccDate kToday = 3000;

// A certificate together with the private key that signed it, so tests can sign further records
// with the same key.
struct Authority {
    TECCCertificateContent content;
    TECCPrivateKey key{};
};

// A self-signed certificate, signed and checksummed as certificate creation does it.
Authority make_authority()
{
    Authority a;
    TECCCertificateSigned& s = a.content.Signed;
    EXPECT_TRUE(ecc_make_key(s.PublicKey, a.key));
    // Issued ten days before today, so the issue date never fails a date check.
    s.IssueDate = kToday - 10;
    s.Serial.fill(0x11);
    EccIssuerFromText("Authority", s.Issuer);
    // Copying serial and issuer into the authority fields is what makes the certificate
    // self-signed.
    s.AuthoritySerial = s.Serial;
    s.AuthorityIssuer = s.Issuer;
    const auto signed_bytes = s.Bytes();
    EXPECT_TRUE(ecdsa_sign(a.key, test::sha256(signed_bytes), a.content.Signature));
    // The CRC is computed last, over content that already holds the signature.
    a.content.CRC = EccContentCRC(a.content);
    return a;
}

// Recomputes the CRC after a field is changed, so a test fails on that field's own check rather
// than on the checksum.
void refresh_crc(TECCCertificateContent& c)
{
    c.CRC = EccContentCRC(c);
}

TEST(EccChecks, ContentIsValidNeedsEveryField)
{
    const Authority a = make_authority();
    ASSERT_TRUE(ContentIsValid(a.content));
    using Change = std::function<void(TECCCertificateContent&)>;
    // Each change empties one field or puts it out of range; an IssueDate of 0 and one of 65535
    // are both refused.
    const std::pair<const char*, Change> changes[] = {
        {"IssueDate 0", [](auto& c) { c.Signed.IssueDate = 0; }},
        {"IssueDate 65535", [](auto& c) { c.Signed.IssueDate = 65535; }},
        {"Serial absent", [](auto& c) { c.Signed.Serial = {}; }},
        {"Issuer absent", [](auto& c) { c.Signed.Issuer = {}; }},
        {"AuthoritySerial absent", [](auto& c) { c.Signed.AuthoritySerial = {}; }},
        {"AuthorityIssuer absent", [](auto& c) { c.Signed.AuthorityIssuer = {}; }},
        {"PublicKey absent", [](auto& c) { c.Signed.PublicKey = {}; }},
        {"Signature absent", [](auto& c) { c.Signature = {}; }},
        {"Version 2", [](auto& c) { c.Version = 2; }},
    };
    for (const auto& [name, change] : changes) {
        TECCCertificateContent c = a.content;
        change(c);
        refresh_crc(c);
        EXPECT_FALSE(ContentIsValid(c)) << name;
    }
    TECCCertificateContent c = a.content;
    c.CRC ^= 1;
    EXPECT_FALSE(ContentIsValid(c)) << "CRC alone changed";
    c = a.content;
    c.Signed.ValidityEnd = 5; // dates outside the window do not matter here
    refresh_crc(c);
    EXPECT_TRUE(ContentIsValid(c));
}

TEST(EccChecks, DateWindow)
{
    TECCCertificateContent c = make_authority().content;
    struct Case {
        EccDate issue, start, end;
        bool valid;
    };
    // A zero start or end means no bound. The bounds are inclusive: an end equal to today passes
    // and an end of today - 1 fails. An issue date after today fails whatever the bounds.
    const Case cases[] = {
        {kToday, 0, 0, true},
        {kToday + 1, 0, 0, false},
        {100, kToday, 0, true},
        {100, kToday + 1, 0, false},
        {100, 0, kToday, true},
        {100, 0, kToday - 1, false},
        {100, kToday - 5, kToday + 5, true},
        {100, 0, 1, false},
    };
    for (const auto& k : cases) {
        c.Signed.IssueDate = k.issue;
        c.Signed.ValidityStart = k.start;
        c.Signed.ValidityEnd = k.end;
        EXPECT_EQ(ContentDateIsValid(c, kToday), k.valid) << k.issue << " " << k.start << " " << k.end;
    }
}

TEST(EccChecks, SelfSigned)
{
    TECCCertificateContent c = make_authority().content;
    EXPECT_TRUE(ContentIsSelfSigned(c));
    // Self-signed needs both the authority serial and the authority issuer to match the
    // certificate's own.
    c.Signed.AuthoritySerial[3] ^= 1;
    EXPECT_FALSE(ContentIsSelfSigned(c));
    c = make_authority().content;
    c.Signed.AuthorityIssuer[0] ^= 1;
    EXPECT_FALSE(ContentIsSelfSigned(c));
    c.Signed.Serial = {};
    c.Signed.AuthoritySerial = {};
    c.Signed.AuthorityIssuer = c.Signed.Issuer;
    EXPECT_FALSE(ContentIsSelfSigned(c)); // equal but absent
}

TEST(EccChecks, SignatureVerificationResults)
{
    const Authority a = make_authority();
    const std::array<std::uint8_t, 32> digest = test::sha256(std::vector<std::uint8_t>{'d', 'o', 'c'});
    TECCSignatureCertifiedContent good;
    good.Date = kToday;
    good.AuthoritySerial = a.content.Signed.Serial;
    good.AuthorityIssuer = a.content.Signed.Issuer;
    ASSERT_TRUE(ecdsa_sign(a.key, digest, good.Signature));
    ASSERT_TRUE(SignatureContentIsValid(good));

    // The record is signed with the authority's own key, and the authority is self-signed.
    EXPECT_EQ(SignatureContentVerify(good, digest, a.content, kToday), TECCValidity::ecvValidSelfSigned);

    TECCCertificateContent signed_by_other = a.content;
    // Changing only the authority serial, with the CRC refreshed, makes the same check report a
    // certificate signed by another authority.
    signed_by_other.Signed.AuthoritySerial.fill(0x22);
    refresh_crc(signed_by_other);
    EXPECT_EQ(SignatureContentVerify(good, digest, signed_by_other, kToday), TECCValidity::ecvValidSigned);

    // An all-zero digest is refused before anything else, even a corrupted record.
    EXPECT_EQ(
        SignatureContentVerify(TECCSignatureCertifiedContent{}, std::array<std::uint8_t, 32>{}, a.content, kToday),
        TECCValidity::ecvBadParameter);

    using Change = std::function<void(TECCSignatureCertifiedContent&)>;
    // Damage that makes the record malformed gives ecvCorrupted, a date after today gives
    // ecvInvalidDate, and a flipped signature byte gives ecvInvalidSignature.
    const std::pair<Change, TECCValidity> record_cases[] = {
        {[](auto& r) { r.Version = 2; }, TECCValidity::ecvCorrupted},
        {[](auto& r) { r.Date = 0; }, TECCValidity::ecvCorrupted},
        {[](auto& r) { r.AuthoritySerial = {}; }, TECCValidity::ecvCorrupted},
        {[](auto& r) { r.AuthorityIssuer = {}; }, TECCValidity::ecvCorrupted},
        {[](auto& r) { r.Signature = {}; }, TECCValidity::ecvCorrupted},
        {[](auto& r) { r.Date = kToday + 1; }, TECCValidity::ecvInvalidDate},
        {[](auto& r) { r.Signature[40] ^= 1; }, TECCValidity::ecvInvalidSignature},
    };
    for (const auto& [change, expected] : record_cases) {
        TECCSignatureCertifiedContent r = good;
        change(r);
        EXPECT_EQ(SignatureContentVerify(r, digest, a.content, kToday), expected);
    }

    TECCCertificateContent broken = a.content;
    broken.CRC ^= 1;
    // A certificate whose CRC fails is treated as an unknown authority, not as a corrupted record.
    EXPECT_EQ(SignatureContentVerify(good, digest, broken, kToday), TECCValidity::ecvUnknownAuthority);
    TECCCertificateContent expired = a.content;
    expired.Signed.ValidityEnd = kToday - 1;
    refresh_crc(expired);
    // An authority whose validity ended yesterday is deprecated, even though the signature itself
    // matches.
    EXPECT_EQ(SignatureContentVerify(good, digest, expired, kToday), TECCValidity::ecvDeprecatedAuthority);
    auto other_digest = digest;
    other_digest[0] ^= 1;
    // A different digest under an intact record fails as a bad signature.
    EXPECT_EQ(SignatureContentVerify(good, other_digest, a.content, kToday), TECCValidity::ecvInvalidSignature);
}

} // namespace
} // namespace mkw
