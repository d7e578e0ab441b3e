/*
 * Encrypts and decrypts ECIES messages for a P-256 recipient: a one-time key pair, an ECDH shared
 * secret, and two key derivations from it, one for the AES key and one for the HMAC-SHA256 key.
 * EciesEncrypt builds the header, optionally prefixes metadata text, optionally compresses,
 * appends the padded AES output after the header, MACs that output and finally stores the header
 * with its CRC. EciesDecrypt undoes this in a fixed order: header and CRC, recipient serial,
 * shared secret, MAC, size limits, decryption, decompression, metadata split and a final length
 * check against PlainSize. The file-time helpers convert between day-count date-times and 32-bit
 * Unix seconds.
 */
#include "crypto/ecies.hpp"

#include "crypto/aes_modes.hpp"
#include "crypto/algo_mkw_lz.hpp"
#include "crypto/digest.hpp"
#include "crypto/ecc_checks.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecies_kdf.hpp"
#include "crypto/looks_compressed.hpp"
#include "crypto/p256.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace mkw {

namespace {

// Days from the date-time origin, 1899-12-30, to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;
constexpr int kCompressionTrigger = 100;
// Largest metadata text a compressed metadata-form message may declare beside its plain text.
constexpr uint64_t kEciesMaxMetaDataSize = 16u << 20;

// The AES output (IV and ciphertext) of a message holding `contentSize` bytes.
bool AesOutputFits(uint64_t contentSize, uint64_t aesSize)
{
    // Exact equality: any extra or missing cipher block makes the size not fit.
    return AesPaddedOutputSize(contentSize) == aesSize;
}

} // namespace

uint32_t EciesFileTimeFromDateTime(double dateTime)
{
    // Zero, NaN and infinities all map to 0, the "no time" value.
    if (dateTime == 0 || !std::isfinite(dateTime)) return 0;
    // For example 25570.5 is 1.5 days after 1970-01-01, giving 129600 seconds.
    const double seconds = std::nearbyint((dateTime - kUnixEpochDays) * 86400.0);
    // The bound keeps the int64 conversion defined; a negative count wraps through uint64, so one
    // second before 1970 gives 0xFFFFFFFF.
    if (seconds >= 9.0e18 || seconds <= -9.0e18) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(seconds)));
}

double EciesDateTimeFromFileTime(uint32_t fileTime)
{
    // The stored value is read as unsigned, so a wrapped pre-1970 time comes back as a date after
    // 1970.
    return fileTime == 0 ? 0.0 : static_cast<double>(fileTime) / 86400.0 + kUnixEpochDays;
}

Bytes EciesEncrypt(const std::string& className, const EciesRecipient& recipient, const uint8_t* plain,
                   size_t plainSize, const EciesAttachments& attachments, const EciesKdfParams& kdf, TECIESAlgo algo)
{
    Bytes result;
    // An empty plain text yields an empty result without raising.
    if (plainSize == 0) return result;
    if (algo == TECIESAlgo::ecaUnknown) {
        // Data that already looks compressed gets AES-256 CFB alone; anything else gets CFB with
        // compression.
        algo = LooksCompressed(plain, plainSize) ? TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CFB
                                                 : TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CFB_MKWLZ;
    }
    if (!EciesAlgoIsKnown(static_cast<uint8_t>(algo))) {
        throw EECCException(className + ".Encrypt: unsupported " + EciesAlgoName(static_cast<uint8_t>(algo)));
    }
    if (plainSize > kEciesMaxPlainSize) throw EECCException(className + ".Encrypt: plain text too large");

    EciesHeader header;
    std::memcpy(header.Magic.data(), kEciesMagicPlain, 16);
    header.RecipientIssuer = recipient.Issuer;
    header.RecipientSerial = recipient.Serial;
    header.PlainSize = static_cast<uint32_t>(plainSize);
    header.EncryptionDate = EccDateNow();
    header.FileTime = EciesFileTimeFromDateTime(attachments.FileDateTime);
    // Without an attached signature, the 100 signature bytes are 0xFF.
    header.SignatureContent.fill(0xFF);

    // The content is the plain text itself, or the metadata text, one zero byte and the plain text.
    Bytes joined;
    WipeOnExit wipeJoined(joined);
    const uint8_t* content = plain;
    size_t contentSize = plainSize;
    // Metadata is only looked at when a signature is attached; metadata alone leaves the plain
    // magic.
    if (attachments.SignatureContent != nullptr) {
        std::memcpy(header.SignatureContent.data(), attachments.SignatureContent, 100);
        if (attachments.MetaDataJson != nullptr && !attachments.MetaDataJson->empty()) {
            std::memcpy(header.Magic.data(), kEciesMagicMetaData, 16);
            const std::string& meta = *attachments.MetaDataJson;
            // For example metadata "{}" and 10 plain bytes give 2 + 1 + 10 = 13 content bytes.
            joined.reserve(meta.size() + 1 + plainSize);
            joined.insert(joined.end(), meta.begin(), meta.end());
            joined.push_back(0);
            joined.insert(joined.end(), plain, plain + plainSize);
            content = joined.data();
            contentSize = joined.size();
        }
    }

    TECCPrivateKey ephemeralPrivate{};
    SecretArray<32> secret;
    // The one-time private key, like joined and container, is wiped on every exit, raised
    // exceptions included.
    WipeOnExit wipeEphemeral(ephemeralPrivate);
    SecretArray<32> aesKey;
    SecretArray<32> macKey;
    TECCPublicKey ephemeralPublic{};
    if (!ecc_make_key(ephemeralPublic, ephemeralPrivate)) {
        throw EECCException(className + ".Encrypt: ecc_make_key?");
    }
    header.EphemeralKey = ephemeralPublic;
    if (!ecdh_shared_secret(recipient.PublicKey, ephemeralPrivate, std::span<uint8_t, 32>(secret.data(), 32))) {
        throw EECCException(className + ".Encrypt: ecdh_shared_secret?");
    }
    // The same shared secret is derived twice with different salts and round counts, so the AES
    // and MAC keys differ.
    if (!EciesDerive(secret.data(), kdf.KDFSalt, kEciesKdfDefaultSalt, kdf.KDFRounds, aesKey.data()) ||
        !EciesDerive(secret.data(), kdf.MACSalt, kEciesMacDefaultSalt, kdf.MACRounds, macKey.data())) {
        throw EECCException(className + ".Encrypt: key derivation failed");
    }

    EciesAlgoInfo info = EciesAlgoInfoOf(algo);
    Bytes container;
    WipeOnExit wipeContainer(container);
    if (info.compressed) {
        // Compression is only tried when the length fits the container's int32 limit.
        if (contentSize <= static_cast<size_t>(kContainerMaxPlainLen)) {
            container =
                MkwLzInstance().CompressToBytes(content, static_cast<int32_t>(contentSize), kCompressionTrigger, false);
        }
        // If compression was skipped, failed or made the content larger, the matching uncompressed
        // algorithm is used; for example CFB with compression falls back to plain CFB. The header
        // records this final choice.
        if (container.empty() || container.size() > contentSize) {
            WipeBytes(container);
            algo = info.fallback;
            info = EciesAlgoInfoOf(algo);
        } else {
            content = container.data();
            contentSize = container.size();
        }
    }
    header.Algorithm = static_cast<uint8_t>(algo);

    result.reserve(kEciesHeaderSize + AesPaddedOutputSize(contentSize));
    // Room for the header comes first; the AES output is appended after it.
    result.resize(kEciesHeaderSize);
    if (!AesEncryptPadded(info.mode, aesKey.data(), info.keySize, content, contentSize, result)) {
        throw EECCException(className + ".Encrypt: AES failed");
    }
    // The MAC covers only the IV and cipher text after the header.
    const Sha256Digest mac =
        HmacSha256(macKey.data(), macKey.size(), result.data() + kEciesHeaderSize, result.size() - kEciesHeaderSize);
    std::memcpy(header.Mac.data(), mac.data(), 32);
    // The header is written once so its CRC can be computed over the stored bytes, MAC included,
    // then again to store that CRC.
    header.Write(result.data());
    header.HeaderCrc = EciesHeaderComputeCrc(result.data());
    header.Write(result.data());
    return result;
}

TECCDecrypt EciesDecrypt(const uint8_t* data, size_t size, bool certificateUsable, const TECCPrivateKey& privateKey,
                         const TECCCertificateID& serial, Bytes& decrypted, const EciesDecryptPlaces& places,
                         const EciesKdfParams& kdf)
{
    // Cleared first so every failure return leaves decrypted empty.
    decrypted.clear();
    EciesHeader header;
    // A bad header is reported before a missing key or wrong serial.
    if (!EciesHeaderRead(data, size, header)) return TECCDecrypt::ecdCorrupted;
    if (!certificateUsable) return TECCDecrypt::ecdNoPrivateKey;
    if (header.RecipientSerial != serial) return TECCDecrypt::ecdInvalidSerial;

    const uint8_t* aesData = data + kEciesHeaderSize;
    // At least one byte follows the header, because EciesHeaderRead requires size above
    // kEciesHeaderSize.
    const size_t aesSize = size - kEciesHeaderSize;
    const EciesAlgoInfo info = EciesAlgoInfoOf(static_cast<TECIESAlgo>(header.Algorithm));
    const bool metaForm = EciesHeaderHasMetaData(header);
    // A message of 4 GiB or more cannot come from a writer: its header counts the plain text in 32 bits.
    if (aesSize > kEciesMaxPlainSize) return TECCDecrypt::ecdCorrupted;

    SecretArray<32> secret;
    SecretArray<32> aesKey;
    SecretArray<32> macKey;
    // The one-time key must be a point of the curve; the primitive refuses any other.
    if (!ecdh_shared_secret(header.EphemeralKey, privateKey, std::span<uint8_t, 32>(secret.data(), 32))) {
        return TECCDecrypt::ecdCorrupted;
    }
    // Only the MAC key is derived before the MAC check, so a forged message never costs the AES
    // key derivation.
    if (!EciesDerive(secret.data(), kdf.MACSalt, kEciesMacDefaultSalt, kdf.MACRounds, macKey.data())) {
        return TECCDecrypt::ecdCorrupted;
    }
    Sha256Digest mac = HmacSha256(macKey.data(), macKey.size(), aesData, aesSize);
    const bool macOk = EqualConstantTime(mac.data(), header.Mac.data(), 32);
    // The computed MAC is wiped before its result is acted on.
    WipeMemory(mac.data(), mac.size());
    if (!macOk) return TECCDecrypt::ecdInvalidMAC;

    // The declared size must fit the cipher text before anything is allocated for it: an uncompressed plain-form
    // message holds exactly PlainSize bytes, a metadata-form one at least two more ("{" and the zero byte).
    if (aesSize < 32 || aesSize % 16 != 0) return TECCDecrypt::ecdDecryptError;
    if (!info.compressed) {
        // For example a metadata-form message with PlainSize 10 needs padded room for at least 12
        // bytes, while a plain-form one must match PlainSize exactly.
        const uint64_t minimum = uint64_t{header.PlainSize} + (metaForm ? 2 : 0);
        if (metaForm ? AesPaddedOutputSize(minimum) > aesSize : !AesOutputFits(header.PlainSize, aesSize)) {
            return TECCDecrypt::ecdDecryptError;
        }
    }
    if (!EciesDerive(secret.data(), kdf.KDFSalt, kEciesKdfDefaultSalt, kdf.KDFRounds, aesKey.data())) {
        return TECCDecrypt::ecdDecryptError;
    }
    // Uncompressed content is decrypted straight into the caller's buffer; a container goes through a scratch one.
    Bytes scratch;
    Bytes& text = info.compressed ? scratch : decrypted;
    if (AesDecryptPadded(info.mode, aesKey.data(), info.keySize, aesData, aesSize, text) != AesDecryptStatus::Ok) {
        return TECCDecrypt::ecdDecryptError;
    }
    if (info.compressed) {
        // The container may not declare more than the header allows: the plain size, or for the metadata form the
        // plain size with room for the metadata text.
        const uint64_t limit = uint64_t{header.PlainSize} + (metaForm ? kEciesMaxMetaDataSize + 1 : 0);
        // For example PlainSize 1000 in metadata form allows 1000 + 16 MiB + 1 bytes, capped at
        // the container's own maximum.
        const auto maxPlain = static_cast<int32_t>(std::min<uint64_t>(limit, kContainerMaxPlainLen));
        const auto compLen = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
        const int32_t plainLen =
            text.size() > INT32_MAX ? 0 : MkwLzInstance().DecompressHeader(text.data(), compLen, maxPlain);
        if (plainLen > 0) {
            decrypted.resize(static_cast<size_t>(plainLen));
            if (!MkwLzInstance().DecompressBody(text.data(), decrypted.data(), compLen, plainLen, false)) {
                WipeBytes(decrypted);
            }
        }
        WipeBytes(scratch);
        // A header that gives no positive length or a body that fails both leave decrypted empty
        // and end here; scratch is wiped either way.
        if (decrypted.empty()) return TECCDecrypt::ecdDecryptError;
    }

    std::string metaData;
    if (metaForm) {
        // The metadata ends at the first zero byte and must begin with "{"; for example "{}\0abc"
        // gives metadata "{}", skip 3 and content "abc".
        const auto zero = std::find(decrypted.begin(), decrypted.end(), uint8_t{0});
        if (decrypted.empty() || decrypted[0] != '{' || zero == decrypted.end()) {
            WipeBytes(decrypted);
            return TECCDecrypt::ecdDecryptError;
        }
        metaData.assign(decrypted.begin(), zero);
        const size_t skip = static_cast<size_t>(zero - decrypted.begin()) + 1;
        // The content is shifted to the front and the freed tail wiped before the buffer shrinks,
        // so no plain bytes remain beyond the new size.
        std::memmove(decrypted.data(), decrypted.data() + skip, decrypted.size() - skip);
        WipeMemory(decrypted.data() + decrypted.size() - skip, skip);
        decrypted.resize(decrypted.size() - skip);
    }
    // After compression and metadata are undone, both forms must hold exactly PlainSize bytes.
    if (decrypted.size() != header.PlainSize) {
        WipeBytes(decrypted);
        return TECCDecrypt::ecdDecryptError;
    }

    if (metaForm && places.MetaData != nullptr) places.MetaData->swap(metaData);
    // After the swap, metaData holds the caller's previous string, which is wiped along with any
    // unused copy.
    WipeMemory(metaData.data(), metaData.size());
    if (places.FileDateTime != nullptr) *places.FileDateTime = EciesDateTimeFromFileTime(header.FileTime);
    if (places.Signature != nullptr) {
        // A signature is handed out only when it passes SignatureContentIsValid; otherwise the
        // result is plain ecdDecrypted.
        const auto signature = TECCSignatureCertifiedContent::Load(header.SignatureContent);
        if (SignatureContentIsValid(signature)) {
            *places.Signature = signature;
            return TECCDecrypt::ecdDecryptedWithSignature;
        }
    }
    return TECCDecrypt::ecdDecrypted;
}

} // namespace mkw
