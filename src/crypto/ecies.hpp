#pragma once

#include "crypto/ecc_records.hpp"
#include "crypto/ecies_header.hpp"
#include "crypto/secret_bytes.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mkw {

// Salts and round counts of the two key derivations; writer and reader must use the same ones.
struct EciesKdfParams {
    std::string KDFSalt;
    int KDFRounds = 1;
    std::string MACSalt;
    int MACRounds = 1;
};

// The recipient as the message names it: the certificate's public key, issuer and serial.
struct EciesRecipient {
    const TECCPublicKey& PublicKey;
    const TECCCertificateIssuer& Issuer;
    const TECCCertificateID& Serial;
};

// What travels beside the content: an optional signature content (already checked valid) and its metadata text,
// which moves the message into the metadata form.
struct EciesAttachments {
    const uint8_t* SignatureContent = nullptr; // 100 bytes, or null
    const std::string* MetaDataJson = nullptr; // the compact metadata text, or null
    double FileDateTime = 0;                   // days since 1899-12-30, 0 for none
};

// Largest plain text a message can carry: its header counts the length in 32 bits.
inline constexpr uint64_t kEciesMaxPlainSize = 0xFFFFFFFFull;

// Encrypts plain for the recipient. Raises EECCException, its message beginning with className, when the algorithm
// is unknown, the plain text is too large, or no one-time key or shared secret can be made. An empty plain text
// gives an empty result.
Bytes EciesEncrypt(const std::string& className, const EciesRecipient& recipient, const uint8_t* plain,
                   size_t plainSize, const EciesAttachments& attachments, const EciesKdfParams& kdf, TECIESAlgo algo);

// Where decryption hands out what the message carries besides its content; each place may be null.
struct EciesDecryptPlaces {
    TECCSignatureCertifiedContent* Signature = nullptr;
    std::string* MetaData = nullptr;
    double* FileDateTime = nullptr;
};

// Decrypts with the private key of the certificate whose serial is given. Every failure returns its code with
// decrypted empty; nothing raises. The header CRC is checked before any curve arithmetic, the MAC (in constant time)
// before any decryption or decompression.
TECCDecrypt EciesDecrypt(const uint8_t* data, size_t size, bool certificateUsable, const TECCPrivateKey& privateKey,
                         const TECCCertificateID& serial, Bytes& decrypted, const EciesDecryptPlaces& places,
                         const EciesKdfParams& kdf);

// Seconds since 1970 of a date-time, rounded half to even and kept as its low 32 bits; 0 for 0.
uint32_t EciesFileTimeFromDateTime(double dateTime);
double EciesDateTimeFromFileTime(uint32_t fileTime);

} // namespace mkw
