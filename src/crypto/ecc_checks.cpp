/*
 * Checks certificate and signature records for structure (fields present, version, checksum), for
 * dates against a given day number, and for self-signing. SignatureContentVerify runs these checks
 * in a fixed order and returns the first failure as its TECCValidity code. The ECDSA check comes
 * last.
 */
#include "crypto/ecc_checks.hpp"

namespace mkw {

bool ContentIsValid(const TECCCertificateContent& content)
{
    const TECCCertificateSigned& s = content.Signed;
    // EccContentCRC recomputes the checksum from the current fields. Any field changed after CRC
    // was set therefore makes the content invalid until CRC is updated.
    return s.IssueDate != 0 && s.IssueDate != 0xFFFF && !EccIsAbsent(s.Serial) && !EccIsAbsent(s.Issuer) &&
           !EccIsAbsent(s.AuthoritySerial) && !EccIsAbsent(s.AuthorityIssuer) && !EccIsAbsent(s.PublicKey) &&
           !EccIsAbsent(content.Signature) && content.Version == 1 && EccContentCRC(content) == content.CRC;
}

bool ContentDateIsValid(const TECCCertificateContent& content, EccDate today)
{
    const TECCCertificateSigned& s = content.Signed;
    // Dates are plain 16-bit day numbers compared directly. With ValidityEnd 100, today 100 passes
    // and today 101 fails.
    if (s.IssueDate > today) return false;
    if (s.ValidityStart != 0 && s.ValidityStart > today) return false;
    if (s.ValidityEnd != 0 && s.ValidityEnd < today) return false;
    return true;
}

bool ContentIsSelfSigned(const TECCCertificateContent& content)
{
    const TECCCertificateSigned& s = content.Signed;
    // Serial must also be present, so that two all-zero serials do not count as self-signed.
    return s.AuthoritySerial == s.Serial && !EccIsAbsent(s.Serial) && s.AuthorityIssuer == s.Issuer;
}

bool SignatureContentIsValid(const TECCSignatureCertifiedContent& signature)
{
    return signature.Version == 1 && signature.Date != 0 && !EccIsAbsent(signature.AuthoritySerial) &&
           !EccIsAbsent(signature.AuthorityIssuer) && !EccIsAbsent(signature.Signature);
}

TECCValidity SignatureContentVerify(const TECCSignatureCertifiedContent& signature,
                                    std::span<const std::uint8_t, 32> digest, const TECCCertificateContent& authority,
                                    EccDate today)
{
    // The order of these checks decides the answer. A malformed record reports ecvCorrupted even
    // when the authority is also bad. A record dated after today reports ecvInvalidDate before the
    // authority is looked at.
    if (EccIsAbsent(digest)) return TECCValidity::ecvBadParameter;
    if (!SignatureContentIsValid(signature)) return TECCValidity::ecvCorrupted;
    if (signature.Date > today) return TECCValidity::ecvInvalidDate;
    if (!ContentIsValid(authority)) return TECCValidity::ecvUnknownAuthority;
    if (!ContentDateIsValid(authority, today)) return TECCValidity::ecvDeprecatedAuthority;
    if (!ecdsa_verify(authority.Signed.PublicKey, digest, signature.Signature))
        return TECCValidity::ecvInvalidSignature;
    return ContentIsSelfSigned(authority) ? TECCValidity::ecvValidSelfSigned : TECCValidity::ecvValidSigned;
}

} // namespace mkw
