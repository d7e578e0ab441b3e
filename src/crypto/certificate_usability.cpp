/*
 * Runs the certificate checks in a fixed order and reports the first that fails: structure, then
 * key, signer, signature and dates.
 */
#include "crypto/certificate_usability.hpp"

#include "crypto/digest.hpp"
#include "crypto/ecc_checks.hpp"
#include "crypto/p256.hpp"
#include "crypto/p256_point.hpp"

namespace mkw {

CertificateUsability CheckCertificateUsability(const TECCCertificateContent& content, EccDate today)
{
    const TECCCertificateSigned& s = content.Signed;
    if (!ContentIsValid(content)) return CertificateUsability::Malformed;
    if (!p256_decompress(s.PublicKey)) return CertificateUsability::KeyOffCurve;
    if (!ContentIsSelfSigned(content)) return CertificateUsability::NotSelfSigned;
    const auto signedBytes = s.Bytes();
    // The signature covers the SHA-256 of the signed part's bytes and must verify with the
    // certificate's own public key.
    if (!ecdsa_verify(s.PublicKey, Sha256(signedBytes.data(), signedBytes.size()), content.Signature))
        return CertificateUsability::BadSelfSignature;
    // A ValidityEnd of 0 means no end date.
    if (s.ValidityEnd != 0 && s.ValidityEnd < today) return CertificateUsability::Expired;
    if (!ContentDateIsValid(content, today)) return CertificateUsability::NotYetValid;
    return CertificateUsability::Usable;
}

} // namespace mkw
