#pragma once
// Why the add-in will not use a correspondent's certificate, in the words its messages use: the certificate itself is
// unsound (crypto/certificate_usability.hpp), or its file's name is not the address it records.

#include "crypto/ecc_certificate.hpp"

#include <string>

namespace mkw::addin {

// Why the certificate cannot be used to encrypt for its holder ("its key is not a point of the curve P-256", "it
// expired on 2017-03-01"); empty when it can.
std::string unusableReason(const TECCCertificate& certificate);

// Why the certificate is not the one of the address: the address it records (its issuer) is another one; empty when
// they agree. The certificate keeps the address packed, without letter case and cut after 16 bytes, so an address
// agrees when it packs to the same issuer.
std::string otherAddressReason(const TECCCertificate& certificate, const std::string& address);

} // namespace mkw::addin
