// Certificate loading from outside input: the Base64 text of a certificate, and the binary stream itself, read into
// the public and the private-key certificate classes.
#include "crypto/ecc_certificate_secret.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    mkw::TECCCertificate pub;
    if (pub.FromBase64(text)) {
        (void)pub.ToBase64();
        (void)pub.ToVariant(true).HumanReadable();
    }
    mkw::TECCCertificateSecret secret;
    (void)secret.FromBase64(text);

    mkw::TECCCertificate fromStream;
    if (fromStream.LoadFromStream(data, size)) (void)fromStream.PublicToBase64();
    mkw::TECCCertificateSecret secretFromStream;
    if (secretFromStream.LoadFromStream(data, size) && secretFromStream.CheckCRC()) {
        (void)secretFromStream.HasSecret();
    }
    secretFromStream.SetStoreOnlyPublicKey(true);
    (void)secretFromStream.LoadFromStream(data, size);
    return 0;
}
