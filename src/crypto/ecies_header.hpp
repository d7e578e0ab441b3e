#pragma once

#include "crypto/aes_modes.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mkw {

// Key derivation, compression, AES key size and mode of an encrypted message.
enum class TECIESAlgo : uint8_t {
    ecaUnknown = 0,
    ecaPBKDF2_HMAC_SHA256_AES256_CFB = 1,
    ecaPBKDF2_HMAC_SHA256_AES256_CBC = 2,
    ecaPBKDF2_HMAC_SHA256_AES256_OFB = 3,
    ecaPBKDF2_HMAC_SHA256_AES256_CTR = 4,
    ecaPBKDF2_HMAC_SHA256_AES256_CFB_MKWLZ = 5,
    ecaPBKDF2_HMAC_SHA256_AES256_CBC_MKWLZ = 6,
    ecaPBKDF2_HMAC_SHA256_AES256_OFB_MKWLZ = 7,
    ecaPBKDF2_HMAC_SHA256_AES256_CTR_MKWLZ = 8,
    ecaPBKDF2_HMAC_SHA256_AES128_CFB_MKWLZ = 9,
    ecaPBKDF2_HMAC_SHA256_AES128_CBC_MKWLZ = 10,
    ecaPBKDF2_HMAC_SHA256_AES128_OFB_MKWLZ = 11,
    ecaPBKDF2_HMAC_SHA256_AES128_CTR_MKWLZ = 12,
    ecaPBKDF2_HMAC_SHA256_AES128_CFB = 13,
    ecaPBKDF2_HMAC_SHA256_AES128_CBC = 14,
    ecaPBKDF2_HMAC_SHA256_AES128_OFB = 15,
    ecaPBKDF2_HMAC_SHA256_AES128_CTR = 16,
};

// What an algorithm value stands for; valid for values 1 to 16.
struct EciesAlgoInfo {
    bool compressed = false;
    size_t keySize = 32;
    AesMode mode = AesMode::Cfb;
    TECIESAlgo fallback = TECIESAlgo::ecaUnknown; // the uncompressed value with the same key size and mode
};
bool EciesAlgoIsKnown(uint8_t value);
EciesAlgoInfo EciesAlgoInfoOf(TECIESAlgo algo);

// The name of a value, the empty text above 16.
std::string EciesAlgoName(uint8_t value);

// Result of decryption.
enum class TECCDecrypt : uint8_t {
    ecdDecrypted = 0,
    ecdDecryptedWithSignature = 1,
    ecdNoContent = 2,
    ecdCorrupted = 3,
    ecdInvalidSerial = 4,
    ecdNoPrivateKey = 5,
    ecdInvalidMAC = 6,
    ecdDecryptError = 7,
    ecdWriteFileError = 8,
};

inline constexpr size_t kEciesHeaderSize = 228;
inline constexpr uint8_t kEciesMagicPlain[16] = {'M', 'k', 'w', 'E', 'c', 'c', 'E', 'n',
                                                 'c', 'r', 'y', 'p', 't', 'e', 'd', 0x1A};
inline constexpr uint8_t kEciesMagicMetaData[16] = {'M', 'k', 'w', 'E', 'c', 'c', 'E', 'n',
                                                    'c', 'r', 'y', 'p', 't', '0', '1', 0x1A};

// The 228-byte header in front of every message; integers are little-endian and every field sits at a fixed offset.
struct EciesHeader {
    std::array<uint8_t, 16> Magic{};             // 0
    std::array<uint8_t, 16> RecipientIssuer{};   // 16
    std::array<uint8_t, 16> RecipientSerial{};   // 32
    uint32_t PlainSize = 0;                      // 48
    uint16_t EncryptionDate = 0;                 // 52
    uint32_t FileTime = 0;                       // 54
    uint8_t Algorithm = 0;                       // 58
    std::array<uint8_t, 33> EphemeralKey{};      // 59
    std::array<uint8_t, 100> SignatureContent{}; // 92
    std::array<uint8_t, 32> Mac{};               // 192
    uint32_t HeaderCrc = 0;                      // 224

    void Write(uint8_t* out) const; // the 228 bytes, HeaderCrc as held
    static EciesHeader Read(const uint8_t* in);
};

// CRC-32C of header bytes 0 to 223, continued from the first four bytes of Mac read as a little-endian number.
uint32_t EciesHeaderComputeCrc(const uint8_t* header228);

// 0 for the plain magic, 1 for the metadata magic, -1 otherwise.
int EciesHeaderMagicIndex(const EciesHeader& header);
bool EciesHeaderHasMetaData(const EciesHeader& header);
// A known magic, an algorithm of 1 to 16 and a matching HeaderCrc.
bool EciesHeaderIsValid(const EciesHeader& header);
// The header of a message of at least 229 bytes, when it is valid.
bool EciesHeaderRead(const uint8_t* data, size_t size, EciesHeader& header);

} // namespace mkw
