// The fixed-size binary records of certificates, key files, signatures and encryption headers. Their layout is a
// file format exchanged with correspondents: every field is written and read at its stated offset, integers
// little-endian, byte arrays in stored order, with no padding.
#pragma once

#include "crypto/ecc_date.hpp"
#include "crypto/p256.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mkw {

using TECCCertificateID = std::array<std::uint8_t, 16>;     // serial number: 16 random bytes
using TECCCertificateIssuer = std::array<std::uint8_t, 16>; // packed issuer text, zero-filled, or 16 random bytes

// A key, serial, issuer or signature field counts as absent when all its bytes are zero.
bool EccIsAbsent(std::span<const std::uint8_t> field);

// Result of verifying a signature record (one byte in stored form).
enum class TECCValidity : std::uint8_t {
    ecvUnknown = 0,
    ecvValidSigned = 1,
    ecvValidSelfSigned = 2,
    ecvNotSupported = 3,
    ecvBadParameter = 4,
    ecvCorrupted = 5,
    ecvInvalidDate = 6,
    ecvUnknownAuthority = 7,
    ecvDeprecatedAuthority = 8,
    ecvInvalidSignature = 9,
};

// The part of a certificate that its signature covers.
struct TECCCertificateSigned {
    static constexpr std::size_t Size = 103;
    static constexpr std::size_t OffIssueDate = 0, OffValidityStart = 2, OffValidityEnd = 4, OffSerial = 6,
                                 OffIssuer = 22, OffAuthoritySerial = 38, OffAuthorityIssuer = 54, OffPublicKey = 70;

    EccDate IssueDate = 0;
    EccDate ValidityStart = 0; // 0: no lower bound
    EccDate ValidityEnd = 0;   // inclusive; 0: no upper bound
    TECCCertificateID Serial{};
    TECCCertificateIssuer Issuer{};
    TECCCertificateID AuthoritySerial{};     // Serial of the signer; equal to Serial when self-signed
    TECCCertificateIssuer AuthorityIssuer{}; // Issuer of the signer; equal to Issuer when self-signed
    TECCPublicKey PublicKey{};

    void Store(std::span<std::uint8_t, Size> out) const;
    std::array<std::uint8_t, Size> Bytes() const;
    static TECCCertificateSigned Load(std::span<const std::uint8_t, Size> in);
    bool operator==(const TECCCertificateSigned&) const = default;
};

// A whole certificate.
struct TECCCertificateContent {
    static constexpr std::size_t Size = 173;
    static constexpr std::size_t OffVersion = 0, OffSigned = 2, OffSignature = 105, OffCRC = 169;

    std::uint16_t Version = 1;
    TECCCertificateSigned Signed;
    TECCSignature Signature{}; // by the authority's key, over the SHA-256 digest of the 103 bytes of Signed
    std::uint32_t CRC = 0;     // EccContentChecksum of bytes 0 to 168

    void Store(std::span<std::uint8_t, Size> out) const;
    std::array<std::uint8_t, Size> Bytes() const;
    static TECCCertificateContent Load(std::span<const std::uint8_t, Size> in);
    bool operator==(const TECCCertificateContent&) const = default;
};

// A signature together with the identity of the certificate whose key made it.
struct TECCSignatureCertifiedContent {
    static constexpr std::size_t Size = 100;
    static constexpr std::size_t OffVersion = 0, OffDate = 2, OffAuthoritySerial = 4, OffAuthorityIssuer = 20,
                                 OffSignature = 36;

    std::uint16_t Version = 1;
    EccDate Date = 0;
    TECCCertificateID AuthoritySerial{};
    TECCCertificateIssuer AuthorityIssuer{};
    TECCSignature Signature{}; // over a SHA-256 digest

    void Store(std::span<std::uint8_t, Size> out) const;
    std::array<std::uint8_t, Size> Bytes() const;
    static TECCSignatureCertifiedContent Load(std::span<const std::uint8_t, Size> in);
    bool operator==(const TECCSignatureCertifiedContent&) const = default;
};

// The content checksum: FNV-1a steps with the prime 16777619, started from 0.
std::uint32_t EccContentChecksum(std::span<const std::uint8_t> bytes);
// The checksum that belongs in content.CRC: over bytes 0 to 168 of the stored record.
std::uint32_t EccContentCRC(const TECCCertificateContent& content);

// The 32 upper-case hexadecimal digits of a serial, or the empty text when it is absent.
std::string EccIdText(const TECCCertificateID& id);

// Packs the text into the issuer; true when the packed form was longer than 16 bytes and was cut.
bool EccIssuerFromText(std::string_view text, TECCCertificateIssuer& issuer);
// The issuer as text; its hexadecimal form when it does not unpack to any text; empty when absent.
std::string EccIssuerText(const TECCCertificateIssuer& issuer);

} // namespace mkw
