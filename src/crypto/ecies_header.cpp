/*
 * Describes the sixteen ECIES algorithm codes and reads, writes and checks the fixed message
 * header. Codes 1 to 16 map to an AES mode, a key size, a compression flag and an uncompressed
 * fallback. Write and Read use the same little-endian offsets: magic at 0, issuer at 16, serial at
 * 32, plain size at 48, date at 52, file time at 54, algorithm at 58, one-time key at 59,
 * signature at 92, MAC at 192, CRC at 224. EciesHeaderRead accepts a header only when its magic
 * and algorithm are known and its CRC matches.
 */
#include "crypto/ecies_header.hpp"

#include "crypto/crc32c.hpp"
#include "crypto/load_store_le.hpp"

#include <cstring>

namespace mkw {

namespace {

// Indexed by algorithm code; index 0 is the unknown code.
constexpr const char* kAlgoNames[] = {
    "ecaUnknown",
    "ecaPBKDF2_HMAC_SHA256_AES256_CFB",
    "ecaPBKDF2_HMAC_SHA256_AES256_CBC",
    "ecaPBKDF2_HMAC_SHA256_AES256_OFB",
    "ecaPBKDF2_HMAC_SHA256_AES256_CTR",
    "ecaPBKDF2_HMAC_SHA256_AES256_CFB_MKWLZ",
    "ecaPBKDF2_HMAC_SHA256_AES256_CBC_MKWLZ",
    "ecaPBKDF2_HMAC_SHA256_AES256_OFB_MKWLZ",
    "ecaPBKDF2_HMAC_SHA256_AES256_CTR_MKWLZ",
    "ecaPBKDF2_HMAC_SHA256_AES128_CFB_MKWLZ",
    "ecaPBKDF2_HMAC_SHA256_AES128_CBC_MKWLZ",
    "ecaPBKDF2_HMAC_SHA256_AES128_OFB_MKWLZ",
    "ecaPBKDF2_HMAC_SHA256_AES128_CTR_MKWLZ",
    "ecaPBKDF2_HMAC_SHA256_AES128_CFB",
    "ecaPBKDF2_HMAC_SHA256_AES128_CBC",
    "ecaPBKDF2_HMAC_SHA256_AES128_OFB",
    "ecaPBKDF2_HMAC_SHA256_AES128_CTR",
};

constexpr AesMode kModes[4] = {AesMode::Cfb, AesMode::Cbc, AesMode::Ofb, AesMode::Ctr};

template <size_t N> void Put(uint8_t* out, size_t offset, const std::array<uint8_t, N>& field)
{
    std::memcpy(out + offset, field.data(), N);
}

template <size_t N> void Get(const uint8_t* in, size_t offset, std::array<uint8_t, N>& field)
{
    std::memcpy(field.data(), in + offset, N);
}

} // namespace

bool EciesAlgoIsKnown(uint8_t value)
{
    return value >= 1 && value <= 16;
}

EciesAlgoInfo EciesAlgoInfoOf(TECIESAlgo algo)
{
    const auto v = static_cast<uint8_t>(algo);
    EciesAlgoInfo info;
    // Unknown codes get the default EciesAlgoInfo.
    if (!EciesAlgoIsKnown(v)) return info;
    // For example code 7 gives index 2, OFB, a 32-byte key, compression and fallback 3; code 10
    // gives CBC, a 16-byte key, compression and fallback 14.
    const unsigned index = (v - 1u) % 4u; // CFB, CBC, OFB, CTR in each group of four
    info.mode = kModes[index];
    info.keySize = v <= 8 ? 32 : 16;
    info.compressed = v >= 5 && v <= 12;
    if (v >= 5 && v <= 8) {
        info.fallback = static_cast<TECIESAlgo>(v - 4);
    } else if (v >= 9 && v <= 12) {
        info.fallback = static_cast<TECIESAlgo>(v + 4);
    } else {
        // Uncompressed codes fall back to themselves.
        info.fallback = algo;
    }
    return info;
}

std::string EciesAlgoName(uint8_t value)
{
    // Codes above 16 give an empty name.
    return value <= 16 ? kAlgoNames[value] : std::string();
}

void EciesHeader::Write(uint8_t* out) const
{
    Put(out, 0, Magic);
    Put(out, 16, RecipientIssuer);
    Put(out, 32, RecipientSerial);
    Store32Le(out + 48, PlainSize);
    Store16Le(out + 52, EncryptionDate);
    Store32Le(out + 54, FileTime);
    out[58] = Algorithm;
    Put(out, 59, EphemeralKey);
    Put(out, 92, SignatureContent);
    Put(out, 192, Mac);
    Store32Le(out + 224, HeaderCrc);
}

EciesHeader EciesHeader::Read(const uint8_t* in)
{
    EciesHeader h;
    Get(in, 0, h.Magic);
    Get(in, 16, h.RecipientIssuer);
    Get(in, 32, h.RecipientSerial);
    h.PlainSize = Load32Le(in + 48);
    h.EncryptionDate = Load16Le(in + 52);
    h.FileTime = Load32Le(in + 54);
    h.Algorithm = in[58];
    Get(in, 59, h.EphemeralKey);
    Get(in, 92, h.SignatureContent);
    Get(in, 192, h.Mac);
    h.HeaderCrc = Load32Le(in + 224);
    return h;
}

uint32_t EciesHeaderComputeCrc(const uint8_t* header228)
{
    // The CRC covers the first 224 bytes, all but the CRC field, seeded with the first four bytes
    // of the MAC at 192.
    return Crc32c(Load32Le(header228 + 192), header228, 224);
}

int EciesHeaderMagicIndex(const EciesHeader& header)
{
    if (std::memcmp(header.Magic.data(), kEciesMagicPlain, 16) == 0) return 0;
    if (std::memcmp(header.Magic.data(), kEciesMagicMetaData, 16) == 0) return 1;
    return -1;
}

bool EciesHeaderHasMetaData(const EciesHeader& header)
{
    return EciesHeaderMagicIndex(header) == 1;
}

bool EciesHeaderIsValid(const EciesHeader& header)
{
    if (EciesHeaderMagicIndex(header) < 0 || !EciesAlgoIsKnown(header.Algorithm)) return false;
    uint8_t bytes[kEciesHeaderSize];
    // The decoded header is serialized again to recompute its CRC, so Read and Write must keep
    // identical offsets.
    header.Write(bytes);
    return EciesHeaderComputeCrc(bytes) == header.HeaderCrc;
}

bool EciesHeaderRead(const uint8_t* data, size_t size, EciesHeader& header)
{
    // At least one byte must follow the header.
    if (data == nullptr || size < kEciesHeaderSize + 1) return false;
    const EciesHeader candidate = EciesHeader::Read(data);
    if (!EciesHeaderIsValid(candidate)) return false;
    header = candidate;
    return true;
}

} // namespace mkw
