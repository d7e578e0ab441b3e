// Detached signatures from outside input: a ".sign" document, a signature's Base64 text, and decrypted metadata text
// in the unquoted compact form.
#include "crypto/ecc_signature.hpp"
#include "crypto/ordered_json.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    mkw::TECCSignatureCertifiedFile file;
    if (file.FromFileJson(text)) {
        (void)file.ToVariant().HumanReadable();
        (void)file.SaveToDERBinary();
    }
    mkw::TECCSignatureCertified signature;
    (void)signature.FromBase64(text);
    (void)mkw::QuoteUnquotedNames(text);
    mkw::TECCSignatureCertifiedContent valid;
    valid.Date = 1;
    valid.AuthoritySerial.fill(1);
    valid.AuthorityIssuer.fill(2);
    valid.Signature.fill(3);
    mkw::TECCSignatureCertifiedFile decrypted;
    if (!decrypted.FromDecryptedFile(mkw::Bytes(data, data + size), valid, text)) __builtin_trap();
    return 0;
}
