// Structural, date and signature checks of certificate and signature records. "Today" defaults to EccDateNow.
#pragma once

#include "crypto/ecc_records.hpp"

namespace mkw {

// Version 1, an issue date other than 0 and 65535, every identity, key and signature field present, and a
// matching checksum. Neither the signature nor the date window is looked at.
bool ContentIsValid(const TECCCertificateContent& content);

// Issued no later than today, and today within the validity window (both ends inclusive, 0 = open).
bool ContentDateIsValid(const TECCCertificateContent& content, EccDate today = EccDateNow());

// Its authority is itself.
bool ContentIsSelfSigned(const TECCCertificateContent& content);

// Version 1, a date, the authority's identity and a signature present.
bool SignatureContentIsValid(const TECCSignatureCertifiedContent& signature);

// Verifies the signature record over the digest against the authority certificate the caller picked; the first
// failing check decides the answer. The record's authority fields are not compared with the certificate.
TECCValidity SignatureContentVerify(const TECCSignatureCertifiedContent& signature,
                                    std::span<const std::uint8_t, 32> digest, const TECCCertificateContent& authority,
                                    EccDate today = EccDateNow());

} // namespace mkw
