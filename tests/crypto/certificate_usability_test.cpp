/*
 * Checks CheckCertificateUsability with one case per verdict, in the order the checks run. The
 * certificates are made by the library and then altered, and the altered ones are resealed so that
 * each fails only at the check it targets. python's cryptography package then judges the same
 * contents on its own, saying which carry a point of the curve and which carry a valid
 * self-signature.
 */
#include "altered_certificates.hpp"
#include "cert_test_tools.hpp"
#include "crypto/certificate_usability.hpp"
#include "crypto/ecc_certificate_secret.hpp"

#include <gtest/gtest.h>

namespace mkw {
namespace {

using U = CertificateUsability;

// A null authority gives a self-signed pair.
TECCCertificateSecret NewPair(const std::string& issuer, const TECCCertificateSecret* authority = nullptr,
                              int32_t expirationDays = 0, double startDate = 0)
{
    return TECCCertificateSecret::CreateNew(authority, issuer, expirationDays, startDate, true);
}

// Each check, first failure first; the dates judged on a day the test gives. python's cryptography package confirms
// which keys are points of the curve and which signatures verify.
TEST(CertificateUsability, EachCheckInTurn)
{
    const TECCCertificateSecret bob = NewPair("bob@example.org");
    const TECCCertificateSecret authority = NewPair("authority");
    // Dates are judged relative to the day bob was issued, so the cases do not depend on the
    // calendar.
    const EccDate today = bob.Signed().IssueDate;
    // Valid for ten days from the fifth day after today.
    const TECCCertificateSecret later = NewPair("later@example.org", nullptr, 10, today + kEccDateEpochDay + 5);
    // The window's ends are read back from the certificate, so the boundary cases use the dates
    // the library stored.
    const EccDate start = later.Signed().ValidityStart, end = later.Signed().ValidityEnd;

    TECCCertificateContent wrongChecksum = bob.Content();
    // Left unsealed, so the checksum fails before any other check runs.
    wrongChecksum.CRC ^= 1;
    TECCCertificateContent offCurve = bob.Content();
    // Assigning {0x02} zero-fills the other 32 bytes, so only the last byte gives x its value.
    offCurve.Signed.PublicKey = {0x02};
    offCurve.Signed.PublicKey[32] = 1; // x = 1: x^3 - 3x + b is no square modulo p
    TECCCertificateContent flipped = bob.Content();
    // Byte 20 lies in r, the signature's first half.
    flipped.Signature[20] ^= 1;
    TECCCertificateContent otherKey = bob.Content();
    // The signature is still bob's, so it cannot verify under the authority's key.
    otherKey.Signed.PublicKey = authority.Signed().PublicKey;

    struct Case {
        const char* what;
        TECCCertificateContent content;
        EccDate day;
        U expected;
    };
    // Sealed recomputes the checksum, so each altered content passes that check and fails at the
    // later one it targets.
    const Case cases[] = {
        {"a new certificate", bob.Content(), today, U::Usable},
        {"a wrong checksum", wrongChecksum, today, U::Malformed},
        {"a key off the curve", test::Sealed(offCurve), today, U::KeyOffCurve},
        {"signed by an authority", NewPair("x", &authority).Content(), today, U::NotSelfSigned},
        {"a changed signature", test::Sealed(flipped), today, U::BadSelfSignature},
        {"a key that did not sign it", test::Sealed(otherKey), today, U::BadSelfSignature},
        {"the day before it was issued", bob.Content(), static_cast<EccDate>(today - 1), U::NotYetValid},
        {"the day before its window", later.Content(), static_cast<EccDate>(start - 1), U::NotYetValid},
        {"its first day", later.Content(), start, U::Usable},
        {"its last day", later.Content(), end, U::Usable},
        {"the day after", later.Content(), static_cast<EccDate>(end + 1), U::Expired},
    };
    test::TempFolder folder;
    std::string keysAndSignatures;
    for (const Case& c : cases) {
        EXPECT_EQ(CheckCertificateUsability(c.content, c.day), c.expected) << c.what;
        const auto bytes = c.content.Bytes();
        // The peer reads the public key at bytes 72 to 105, r at 105 to 137 and s at 137 to 169,
        // and hashes the signed bytes 2 to 105.
        keysAndSignatures += " " + test::Hex({bytes.begin(), bytes.end()});
    }
    // The peer's verdict on each content's key and self-signature, in the order of the cases.
    const std::string peer = test::RunPython(folder, R"PY(
import hashlib, sys
from cryptography.exceptions import InvalidSignature
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric import ec, utils
out = []
for h in sys.argv[1:]:
    c = bytes.fromhex(h)
    try:
        key = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), c[72:105])
    except ValueError:
        out.append('off-curve'); continue
    sig = utils.encode_dss_signature(int.from_bytes(c[105:137], 'big'), int.from_bytes(c[137:169], 'big'))
    try:
        key.verify(sig, hashlib.sha256(c[2:105]).digest(), ec.ECDSA(utils.Prehashed(hashes.SHA256())))
        out.append('signed')
    except InvalidSignature:
        out.append('unsigned')
print(' '.join(out))
)PY",
                                             keysAndSignatures);
    // The checksum case reads "signed" because the checksum lies outside the signed bytes. The
    // authority-signed certificate reads "unsigned" because its signature is not made by its own
    // key.
    EXPECT_EQ(peer, "signed signed off-curve unsigned unsigned unsigned signed signed signed signed signed");
}

} // namespace
} // namespace mkw
