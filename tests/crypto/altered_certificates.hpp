#pragma once
// Certificates no program of the project makes, for tests of what is refused: a content changed after it was made,
// then signed again with a key of the test's choosing, or only given the checksum that makes it well formed.

#include "crypto/digest.hpp"
#include "crypto/ecc_records.hpp"
#include "crypto/p256.hpp"

#include <stdexcept>

namespace mkw::test {

// The content with its checksum set; the signature stays as it is.
inline TECCCertificateContent Sealed(TECCCertificateContent content)
{
    content.CRC = EccContentCRC(content);
    return content;
}

// The content signed again over its fields with the key, and sealed.
inline TECCCertificateContent Resigned(TECCCertificateContent content, const TECCPrivateKey& key)
{
    const auto bytes = content.Signed.Bytes();
    if (!ecdsa_sign(key, Sha256(bytes.data(), bytes.size()), content.Signature))
        throw std::runtime_error("the test's certificate cannot be signed");
    return Sealed(content);
}

} // namespace mkw::test
