/*
 * Adds a private key to the certificate and keeps it in two protected forms. In the stream, the
 * key sits in the extra block as an AFSplit form, which LoadExtraData merges back and keeps only
 * when it reproduces the public key. SaveToSecureBinary encrypts the whole stream with AES under a
 * PBKDF2 key. The 16-byte salt is stored masked by the magic, with an optional magic header in
 * front. The secure binary is written as one file, cut into numbered part files, or printed as a
 * constant array. Saving and loading temporarily override fStoreOnlyPublicKey and fAFSplitStripes
 * and restore them afterwards.
 */
#include "crypto/ecc_certificate_secret.hpp"

#include "crypto/anti_forensic.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/ecc_random.hpp"
#include "crypto/p256.hpp"
#include "crypto/p256_point.hpp"
#include "text/ascii_case.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace mkw {

namespace {

// The 16-byte header of a key file; the same bytes also mask the salt, which is stored XORed with
// them.
constexpr uint8_t kKeyFileMagic[16] = {'M', 'k', 'w', 'E', 'c', 'c', 'P', 'r', 'i', 'v', 'a', 't', 'K', 'e', 'y', 0x1A};
constexpr size_t kKeySize = 32;

// The binary begins with the magic (it was written with its header); the caller knows it holds at least 16 bytes.
bool HasKeyFileMagic(const uint8_t* data)
{
    return std::memcmp(data, kKeyFileMagic, 16) == 0;
}

// The password-derived AES-256 key of a key file.
bool DeriveFileKey(const std::string& password, const uint8_t* salt, int32_t rounds, uint8_t* key)
{
    return Pbkdf2HmacSha256(password.data(), password.size(), salt, 16, rounds, key);
}

std::filesystem::path InFolder(const std::string& folder, const std::string& name)
{
    return std::filesystem::path(folder) / name;
}

bool FolderExists(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

} // namespace

// The key array is copied, not moved, so the source's copy is wiped to leave one live key; the
// base part is copied as well.
TECCCertificateSecret::TECCCertificateSecret(TECCCertificateSecret&& other) noexcept
    : TECCCertificate(other), fPrivateKey(other.fPrivateKey), fAFSplitStripes(other.fAFSplitStripes)
{
    other.WipeKey();
}

TECCCertificateSecret& TECCCertificateSecret::operator=(TECCCertificateSecret&& other) noexcept
{
    if (this != &other) {
        TECCCertificate::operator=(other);
        fPrivateKey = other.fPrivateKey;
        fAFSplitStripes = other.fAFSplitStripes;
        other.WipeKey();
    }
    return *this;
}

TECCCertificateSecret::~TECCCertificateSecret()
{
    WipeKey();
}

void TECCCertificateSecret::WipeKey()
{
    WipeMemory(fPrivateKey.data(), fPrivateKey.size());
}

bool TECCCertificateSecret::HasSecret() const
{
    // Every byte is OR-ed in with no early exit; the result is false only when each byte is zero.
    uint8_t any = 0;
    for (uint8_t b : fPrivateKey)
        any |= b;
    return any != 0;
}

bool TECCCertificateSecret::KeyMatchesPublicKey() const
{
    if (!HasSecret()) return false;
    const P256Num d = p256_bytes_to_words(fPrivateKey);
    // The mask is zero unless d is below the group order, so a scalar of n or more is refused
    // before any multiplication.
    if (p256_less_mask(d, kP256Order) == 0) return false;
    // The key is accepted only when d·G in compressed form equals the stored public key; the
    // comparison runs in constant time and the point is wiped afterwards.
    P256Point q = p256_scalar_mult(kP256Generator, d);
    TECCPublicKey derived{};
    p256_compress(q, derived);
    WipeMemory(&q, sizeof q);
    return EqualConstantTime(derived.data(), fContent.Signed.PublicKey.data(), derived.size());
}

bool TECCCertificateSecret::LoadExtraData(const Bytes& extra)
{
    // With only the public key wanted, the extra block is skipped and the current key is left as
    // it is.
    if (fStoreOnlyPublicKey) return true;
    // A key that does not belong to the certificate's public key is refused: a wrong password or a damaged file
    // must never leave a usable-looking key behind.
    if (!AFMerge(extra.data(), extra.size(), fPrivateKey.data(), kKeySize) || !KeyMatchesPublicKey()) {
        WipeKey();
        return false;
    }
    return true;
}

bool TECCCertificateSecret::SaveExtraData(Bytes& extra)
{
    // The output is cleared first, so a public-only save writes an empty extra block.
    WipeBytes(extra);
    if (fStoreOnlyPublicKey) return true;
    return AFSplit(fPrivateKey.data(), kKeySize, fAFSplitStripes, extra);
}

TECCCertificateSecret TECCCertificateSecret::CreateNew(const TECCCertificateSecret* Authority,
                                                       const std::string& IssuerText, int32_t ExpirationDays,
                                                       double StartDate, bool ParanoidVerify)
{
    const std::string name = "TECCCertificateSecret";
    TECCCertificateSecret c;
    auto& s = c.fContent.Signed;
    s.IssueDate = EccDateNow();
    // With ExpirationDays zero or less the validity dates keep their zero defaults; a StartDate of
    // zero means today. The clamp turns start day 65000 plus 1000 days into 65535.
    if (ExpirationDays > 0) {
        s.ValidityStart = StartDate == 0 ? EccDateNow() : EccDateFromDateTime(StartDate);
        // The end is clamped to the last day that can be written rather than wrapping to an earlier day.
        s.ValidityEnd = static_cast<uint16_t>(std::min<int64_t>(int64_t{s.ValidityStart} + ExpirationDays, 65535));
    }
    if (!ecc_random_bytes(s.Serial)) throw EECCException(name + ".CreateNew: random source?");
    if (!IssuerText.empty()) {
        (void)EccIssuerFromText(IssuerText, s.Issuer);
    } else if (!ecc_random_bytes(s.Issuer)) {
        throw EECCException(name + ".CreateNew: random source?");
    }
    // There are at most two attempts. On the first, a failed probe or a failed check of the new
    // signature makes a new key pair and signs again. The same failure on the second attempt
    // raises. Without ParanoidVerify the loop ends after one signature.
    for (int attempt = 1;; ++attempt) {
        if (!ecc_make_key(s.PublicKey, c.fPrivateKey)) throw EECCException(name + ".CreateNew: ecc_make_key?");
        const TECCPrivateKey* signingKey = &c.fPrivateKey;
        const TECCPublicKey* checkingKey = &s.PublicKey;
        // Without an authority the certificate signs itself and names itself as its authority.
        if (Authority == nullptr) {
            s.AuthoritySerial = s.Serial;
            s.AuthorityIssuer = s.Issuer;
        } else {
            s.AuthoritySerial = Authority->fContent.Signed.Serial;
            s.AuthorityIssuer = Authority->fContent.Signed.Issuer;
            // With an authority, its private key signs and its public key checks the signature.
            signingKey = &Authority->fPrivateKey;
            checkingKey = &Authority->fContent.Signed.PublicKey;
            if (ParanoidVerify) {
                // The probe digest is fixed filler; it only tests that the new key pair can sign
                // and verify.
                Sha256Digest probe{};
                probe.fill(0x5A);
                TECCSignature probeSignature{};
                if (!ecdsa_sign(c.fPrivateKey, probe, probeSignature) ||
                    !ecdsa_verify(s.PublicKey, probe, probeSignature)) {
                    if (attempt == 1) continue;
                    throw EECCException(name + ".CreateNew: ParanoidVerify1?");
                }
            }
        }
        const auto signedBytes = s.Bytes();
        const Sha256Digest digest = Sha256(signedBytes.data(), signedBytes.size());
        if (!ecdsa_sign(*signingKey, digest, c.fContent.Signature)) {
            throw EECCException(name + ".CreateNew: ecdsa_sign?");
        }
        if (!ParanoidVerify || ecdsa_verify(*checkingKey, digest, c.fContent.Signature)) break;
        if (attempt >= 2) throw EECCException(name + ".CreateNew: ParanoidVerify2?");
    }
    // The CRC is computed last, from the finished content record.
    c.fContent.CRC = EccContentCRC(c.fContent);
    return c;
}

TECCCertificateSecret TECCCertificateSecret::CreateFromBase64(const std::string& base64)
{
    TECCCertificateSecret c;
    if (!c.FromBase64(base64)) {
        throw EECCException("Invalid TECCCertificateSecret.CreateFromBase64");
    }
    return c;
}

TECCCertificateSecret TECCCertificateSecret::CreateFromSecureBinary(const Bytes& Binary, const std::string& PassWord,
                                                                    int32_t PBKDF2Rounds, AesMode AES)
{
    return CreateFromSecureBinary(Binary.data(), Binary.size(), PassWord, PBKDF2Rounds, AES);
}

TECCCertificateSecret TECCCertificateSecret::CreateFromSecureBinary(const uint8_t* Data, size_t Len,
                                                                    const std::string& PassWord, int32_t PBKDF2Rounds,
                                                                    AesMode AES)
{
    TECCCertificateSecret c;
    if (!c.LoadFromSecureBinary(Data, Len, PassWord, PBKDF2Rounds, AES)) {
        throw EECCException("Invalid TECCCertificateSecret.CreateFromSecureBinary");
    }
    return c;
}

TECCCertificateSecret TECCCertificateSecret::CreateFromSecureFile(const std::string& FileName,
                                                                  const std::string& PassWord, int32_t PBKDF2Rounds,
                                                                  AesMode AES)
{
    TECCCertificateSecret c;
    if (!c.LoadFromSecureFile(FileName, PassWord, PBKDF2Rounds, AES)) {
        throw EECCException("Invalid TECCCertificateSecret.CreateFromSecureFile(\"" + FileName + "\")");
    }
    return c;
}

TECCCertificateSecret TECCCertificateSecret::CreateFromSecureFile(const std::string& FolderName,
                                                                  const std::string& Serial,
                                                                  const std::string& PassWord, int32_t PBKDF2Rounds,
                                                                  AesMode AES)
{
    // The serial text serves as the file name; the single-file overload supplies the ".private"
    // extension through WithDefaultExtension.
    return CreateFromSecureFile(InFolder(FolderName, Serial).string(), PassWord, PBKDF2Rounds, AES);
}

Bytes TECCCertificateSecret::SaveToSecureBinary(const std::string& PassWord, int AFStripes, int32_t PBKDF2Rounds,
                                                AesMode AES, bool NoHeader)
{
    Bytes result;
    // A split form larger than a reader takes would make a key file that can never be opened again.
    if (AFStripes < 0 || (int64_t{AFStripes} + 1) * int64_t{kKeySize} > kMaxExtraBlock) return result;
    // Without a key there is nothing to protect; a file holding a zero key could never be opened again.
    if (!HasSecret()) return result;
    // Both members are overridden so the stream carries the split key with the requested stripe
    // count. They are restored afterwards, whether the save succeeded or not.
    const bool savedStoreOnlyPublicKey = fStoreOnlyPublicKey;
    const int savedStripes = fAFSplitStripes;
    fStoreOnlyPublicKey = false;
    fAFSplitStripes = AFStripes;
    uint8_t salt[16];
    Bytes stream;
    WipeOnExit wipeStream(stream);
    SecretArray<32> key;
    // The layout is the optional magic, the salt XORed with the magic, then the AES ciphertext. If
    // the salt, stream or key cannot be made, the result stays empty, which every caller reads as
    // failure.
    if (ecc_random_bytes(salt) && SaveToStream(stream) && DeriveFileKey(PassWord, salt, PBKDF2Rounds, key.data())) {
        if (!NoHeader) result.insert(result.end(), kKeyFileMagic, kKeyFileMagic + 16);
        for (size_t i = 0; i < 16; ++i)
            result.push_back(static_cast<uint8_t>(salt[i] ^ kKeyFileMagic[i]));
        if (!AesEncryptPadded(AES, key.data(), key.size(), stream.data(), stream.size(), result)) result.clear();
    }
    fStoreOnlyPublicKey = savedStoreOnlyPublicKey;
    fAFSplitStripes = savedStripes;
    return result;
}

std::string TECCCertificateSecret::SaveToSecureFileName(int FileNumber) const
{
    // The name is the serial in upper-case hex. A part number keeps its last three digits, so 7
    // gives "-007" and 1234 gives "-234".
    std::string name = HexUpper(fContent.Signed.Serial.data(), fContent.Signed.Serial.size());
    if (FileNumber > 0) {
        char number[8];
        std::snprintf(number, sizeof number, "-%03d", FileNumber % 1000);
        name += number;
    }
    return name + ".private";
}

bool TECCCertificateSecret::SaveToSecureFile(const std::string& PassWord, const std::string& DestFolder, int AFStripes,
                                             int32_t PBKDF2Rounds, AesMode AES, bool NoHeader)
{
    if (!FolderExists(DestFolder)) return false;
    Bytes binary = SaveToSecureBinary(PassWord, AFStripes, PBKDF2Rounds, AES, NoHeader);
    if (binary.empty()) return false;
    return WriteFileAtomically(InFolder(DestFolder, SaveToSecureFileName(0)), binary.data(), binary.size(),
                               FileAccess::OwnerOnly);
}

bool TECCCertificateSecret::SaveToSecureFiles(const std::string& PassWord, const std::string& DestFolder,
                                              int DestFileCount, int AFStripes, int32_t PBKDF2Rounds, AesMode AES,
                                              bool NoHeader)
{
    if (DestFileCount == 1) return SaveToSecureFile(PassWord, DestFolder, AFStripes, PBKDF2Rounds, AES, NoHeader);
    if (DestFileCount <= 0 || !FolderExists(DestFolder)) return false;
    // The count is capped at 255 so the part number and the count each fit in one byte.
    const int count = std::min(DestFileCount, 255);
    if (AFStripes < 0 || int64_t{AFStripes} * count > kMaxExtraBlock) return false;
    // One headerless binary with AFStripes × count stripes is cut into count parts.
    // SaveToSecureBinary applies its own size limit and answers an empty result, which becomes
    // false here.
    const Bytes binary = SaveToSecureBinary(PassWord, AFStripes * count, PBKDF2Rounds, AES, true);
    if (binary.empty()) return false;
    // The last part takes the remainder: 1000 bytes in 3 parts give 333, 333 and 334.
    const size_t chunk = binary.size() / static_cast<size_t>(count);
    for (int k = 1; k <= count; ++k) {
        const size_t start = chunk * static_cast<size_t>(k - 1);
        const size_t end = k == count ? binary.size() : start + chunk;
        Bytes file;
        // Each part holds the optional magic, its number k counting from 1, the part count, then
        // its slice.
        if (!NoHeader) file.insert(file.end(), kKeyFileMagic, kKeyFileMagic + 16);
        file.push_back(static_cast<uint8_t>(k));
        file.push_back(static_cast<uint8_t>(count));
        file.insert(file.end(), binary.begin() + static_cast<std::ptrdiff_t>(start),
                    binary.begin() + static_cast<std::ptrdiff_t>(end));
        // The first failed write ends the loop; parts already written stay on disk.
        if (!WriteFileAtomically(InFolder(DestFolder, SaveToSecureFileName(k)), file.data(), file.size(),
                                 FileAccess::OwnerOnly)) {
            return false;
        }
    }
    return true;
}

bool TECCCertificateSecret::SecureBinaryLengthIsValid(const uint8_t* Data, size_t Len)
{
    // More than 48 bytes leaves room for the 16-byte magic test. What follows the magic and the
    // 16-byte salt must be whole AES blocks: 80 bytes with the magic leave 48, three blocks.
    if (Data == nullptr || Len <= 48) return false;
    return (Len - 16 - (HasKeyFileMagic(Data) ? 16 : 0)) % 16 == 0;
}

bool TECCCertificateSecret::LoadFromSecureBinary(const Bytes& Binary, const std::string& PassWord, int32_t PBKDF2Rounds,
                                                 AesMode AES)
{
    return LoadFromSecureBinary(Binary.data(), Binary.size(), PassWord, PBKDF2Rounds, AES);
}

bool TECCCertificateSecret::LoadFromSecureBinary(const uint8_t* Data, size_t Len, const std::string& PassWord,
                                                 int32_t PBKDF2Rounds, AesMode AES)
{
    // The old key is wiped first, so no failure below can leave it in place.
    WipeKey();
    if (!SecureBinaryLengthIsValid(Data, Len)) return false;
    const size_t h = HasKeyFileMagic(Data) ? 16 : 0;
    const size_t l = Len - 16 - h;
    uint8_t salt[16];
    for (size_t i = 0; i < 16; ++i)
        salt[i] = static_cast<uint8_t>(Data[h + i] ^ kKeyFileMagic[i]);
    SecretArray<32> key;
    if (!DeriveFileKey(PassWord, salt, PBKDF2Rounds, key.data())) return false;
    Bytes plain;
    WipeOnExit wipePlain(plain);
    if (AesDecryptPadded(AES, key.data(), key.size(), Data + h + 16, l, plain) != AesDecryptStatus::Ok) return false;
    const bool savedStoreOnlyPublicKey = fStoreOnlyPublicKey;
    // The flag is forced off so LoadExtraData merges the key from the extra block and checks it
    // against the public key.
    fStoreOnlyPublicKey = false;
    const bool loaded = LoadFromStream(plain.data(), plain.size());
    fStoreOnlyPublicKey = savedStoreOnlyPublicKey;
    // A stream that loaded but holds an invalid content or a zero key is refused too, and the key
    // is wiped.
    if (loaded && ContentIsValid(fContent) && HasSecret()) return true;
    WipeKey();
    return false;
}

bool TECCCertificateSecret::LoadFromSecureFile(const std::string& FileName, const std::string& PassWord,
                                               int32_t PBKDF2Rounds, AesMode AES)
{
    Bytes file;
    WipeOnExit wipeFile(file);
    if (!ReadWholeFile(WithDefaultExtension(FileName, ".private"), file, kKeyFileMaxSize)) {
        WipeKey();
        return false;
    }
    return LoadFromSecureBinary(file.data(), file.size(), PassWord, PBKDF2Rounds, AES);
}

std::string TECCCertificateSecret::SaveToSource(const std::string& ConstName, const std::string& Comment,
                                                const std::string& PassWord, bool /*IncludePassword*/, int AFStripes,
                                                int32_t PBKDF2Rounds, AesMode AES, bool /*IncludeRaw*/)
{
    // An empty password gives an empty text. The binary is written without the magic header.
    if (PassWord.empty()) return {};
    const Bytes binary = SaveToSecureBinary(PassWord, AFStripes, PBKDF2Rounds, AES, true);
    if (binary.empty()) return {};
    const std::string serial = HexUpper(fContent.Signed.Serial.data(), fContent.Signed.Serial.size());
    std::string name = text::asciiUpperCase(ConstName);
    // Without a given name, the constant is named "_" plus the first 24 hex characters of the
    // serial.
    if (name.empty()) name = "_" + serial.substr(0, 24);

    std::string text = "const\r\n";
    if (!Comment.empty()) text += "  // " + Comment + "\r\n";
    // The upper bound is size − 1. The binary is never empty here, so 80 bytes give
    // "array[0..79]".
    text += "  " + name + ": array[0.." + std::to_string(binary.size() - 1) + "] of byte = (\r\n";
    static const char* digits = "0123456789ABCDEF";
    for (size_t i = 0; i < binary.size(); ++i) {
        // Bytes appear as "$AB", sixteen to a line, indented four spaces and separated by commas;
        // the last byte closes the list with ");".
        if (i % 16 == 0) text += "    ";
        text += '$';
        text += digits[binary[i] >> 4];
        text += digits[binary[i] & 15];
        if (i + 1 == binary.size()) {
            text += ");\r\n";
        } else {
            text += ',';
            if (i % 16 == 15) text += "\r\n";
        }
    }
    text += "  " + name + "_LEN = SizeOf(" + name + ");\r\n";
    text += "  " + name + "_ROUNDS = " + std::to_string(PBKDF2Rounds) + ";\r\n";
    // The _SERIAL constant is emitted only for a caller-given name; the default name already holds
    // the first 24 hex digits.
    if (!ConstName.empty()) text += "  " + name + "_SERIAL = '" + serial + "';\r\n";
    text += "\r\n";
    return text;
}

} // namespace mkw
