/*
 * These functions turn the certificate usability check and an issuer comparison into the short
 * reasons the add-in's messages show. Each returns empty text when nothing is wrong. Both read
 * only the certificate, so they can be called in either order.
 */
#include "addin/certs/certificate_checks.hpp"

#include "crypto/certificate_usability.hpp"
#include "crypto/ecc_date.hpp"
#include "text/readable_text.hpp"

namespace mkw::addin {

namespace {

// Enough to know an address by in a message.
constexpr std::size_t kShownAddressBytes = 200;

} // namespace

std::string unusableReason(const TECCCertificate& certificate)
{
    const TECCCertificateSigned& s = certificate.Signed();
    switch (CheckCertificateUsability(certificate.Content())) {
    case CertificateUsability::Usable:
        break;
    case CertificateUsability::Malformed:
        return "it holds no valid certificate";
    case CertificateUsability::KeyOffCurve:
        return "its key is not a point of the curve P-256";
    case CertificateUsability::NotSelfSigned:
        return "it is signed by another certificate, which is not held";
    case CertificateUsability::BadSelfSignature:
        return "its signature does not verify with its own key";
    case CertificateUsability::NotYetValid:
        // The certificate is usable only from the later of its validity start and its issue date,
        // so that later date is the one named: a start of 2020-01-05 with an issue date of
        // 2020-01-10 names 2020-01-10.
        return "it is valid only from " + EccDateText(s.ValidityStart > s.IssueDate ? s.ValidityStart : s.IssueDate);
    case CertificateUsability::Expired:
        return "it expired on " + EccDateText(s.ValidityEnd);
    }
    return {};
}

std::string otherAddressReason(const TECCCertificate& certificate, const std::string& address)
{
    // The address is packed the way the issuer was, so the comparison follows the packing.
    TECCCertificateIssuer named{};
    EccIssuerFromText(address, named);
    if (named == certificate.Signed().Issuer) return {};
    return "it was made for " + text::readableText(certificate.Issuer(), kShownAddressBytes) + ", not for " +
           text::readableText(address, kShownAddressBytes);
}

} // namespace mkw::addin
