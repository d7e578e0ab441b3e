// Whether a correspondent's certificate can be trusted to encrypt for its holder, as far as the certificate itself
// tells: it is well formed, its key is a point of the curve, it is signed by that key, and today lies in its dates.
// Every certificate this library makes is self-signed; one signed by another authority cannot be checked without that
// authority, which is not held, and so is not usable.
#pragma once

#include "crypto/ecc_date.hpp"
#include "crypto/ecc_records.hpp"

namespace mkw {

// The first check a certificate fails, in this order; Usable when it passes them all.
enum class CertificateUsability {
    Usable,
    Malformed,        // ContentIsValid fails: a field missing, another version, a wrong checksum
    KeyOffCurve,      // its public key is no point of P-256
    NotSelfSigned,    // signed by another authority
    BadSelfSignature, // its signature does not verify with its own key
    NotYetValid,      // issued, or valid from, a day after today
    Expired,          // valid until a day before today
};

CertificateUsability CheckCertificateUsability(const TECCCertificateContent& content, EccDate today = EccDateNow());

} // namespace mkw
