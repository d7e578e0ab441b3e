// The ECIES operations of the certificate classes: encryption for the holder of a certificate, decryption with its
// private key, and their file forms.
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/ecc_signature.hpp"
#include "crypto/ecies.hpp"
#include "crypto/ecies_kdf.hpp"

#include <cstring>
#include <filesystem>
#include <optional>

namespace mkw {

namespace {

// The file operations fix the MAC salt to its default and the MAC rounds to 100.
constexpr int32_t kFileMacRounds = 100;

// The name of an encrypted file without its extension: searching back over at most its last 18 characters, the
// search stops at the first ".", "\" or "/"; only a dot cuts the name.
std::string WithoutExtension(const std::string& name)
{
    // Only the last 18 characters are scanned. For "notes.txt.mkwecc" the scan passes "cewkm" and
    // cuts at the dot, giving "notes.txt". For "dir.v2/readme" it stops at the slash and returns
    // the name unchanged.
    const size_t limit = name.size() > 18 ? name.size() - 18 : 0;
    for (size_t i = name.size(); i > limit; --i) {
        const char c = name[i - 1];
        if (c == '.') return name.substr(0, i - 1);
        if (c == '\\' || c == '/') break;
    }
    return name;
}

// std::filesystem::equivalent gives true only when both paths exist and name one file; otherwise
// it gives false and sets ec. The fallback compares the absolute, lexically normalized paths, so
// "out/../a.txt" and "a.txt" match.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::absolute(a, ec).lexically_normal() == std::filesystem::absolute(b, ec).lexically_normal();
}

} // namespace

Bytes TECCCertificate::Encrypt(const Bytes& Plain, const TECCSignatureCertified* Signature, double FileDateTime,
                               const std::string& KDFSalt, int32_t KDFRounds, const std::string& MACSalt,
                               int32_t MACRounds, TECIESAlgo Algo) const
{
    return Encrypt(Plain.data(), Plain.size(), Signature, FileDateTime, KDFSalt, KDFRounds, MACSalt, MACRounds, Algo);
}

Bytes TECCCertificate::Encrypt(const uint8_t* Plain, size_t PlainSize, const TECCSignatureCertified* Signature,
                               double FileDateTime, const std::string& KDFSalt, int32_t KDFRounds,
                               const std::string& MACSalt, int32_t MACRounds, TECIESAlgo Algo) const
{
    // An empty plain text returns before the key check, so even a certificate with a bad CRC gives
    // an empty result here instead of raising.
    if (PlainSize == 0) return {};
    if (!CheckCRC()) throw EECCException(std::string(ClassName()) + ".Encrypt: no public key");

    EciesAttachments attachments;
    attachments.FileDateTime = FileDateTime;
    // These live in this scope because attachments holds only pointers to them, which must stay
    // valid until EciesEncrypt returns.
    std::array<uint8_t, TECCSignatureCertifiedContent::Size> signatureBytes{};
    std::string metaData;
    // A signature that fails Check is dropped without error, and the data is encrypted unsigned.
    if (Signature != nullptr && Signature->Check()) {
        signatureBytes = Signature->Content().Bytes();
        attachments.SignatureContent = signatureBytes.data();
        // Only a TECCSignatureCertifiedFile carries metadata, and only a non-empty JSON object is
        // attached, in compact form.
        const auto* file = dynamic_cast<const TECCSignatureCertifiedFile*>(Signature);
        if (file != nullptr && file->MetaData().is_object() && file->MetaData().size() > 0) {
            metaData = ToOrderedJson(file->MetaData()).CompactUnquoted();
            attachments.MetaDataJson = &metaData;
        }
    }
    const EciesRecipient recipient{fContent.Signed.PublicKey, fContent.Signed.Issuer, fContent.Signed.Serial};
    return EciesEncrypt(ClassName(), recipient, Plain, PlainSize, attachments,
                        EciesKdfParams{KDFSalt, KDFRounds, MACSalt, MACRounds}, Algo);
}

bool TECCCertificate::EncryptFile(const std::string& FileToCrypt, const std::string& DestFile, const std::string& Salt,
                                  int32_t SaltRounds, TECIESAlgo Algo, bool IncludeSignFile) const
{
    Bytes plain;
    WipeOnExit wipePlain(plain);
    // An empty file is refused like a missing one, since Encrypt would return nothing for it.
    // WipeOnExit clears the plain text on every exit, throws included.
    if (!ReadWholeFile(FileToCrypt, plain) || plain.empty()) {
        throw EECCException("File not found: \"" + FileToCrypt + "\"");
    }
    const std::string dest = DestFile.empty() ? FileToCrypt + ".mkwecc" : DestFile;
    // The source's last write time travels inside the encrypted data so DecryptFile can restore
    // it.
    const double fileDateTime = FileLastWriteLocal(FileToCrypt);
    std::optional<TECCSignatureCertifiedFile> signature;
    if (IncludeSignFile) signature = TECCSignatureCertifiedFile::CreateFromFile(FileToCrypt, true);
    const Bytes encrypted = Encrypt(plain, signature ? &*signature : nullptr, fileDateTime, Salt, SaltRounds,
                                    kEciesMacDefaultSalt, kFileMacRounds, Algo);
    return !encrypted.empty() && WriteFileAtomically(dest, encrypted.data(), encrypted.size());
}

TECCDecrypt TECCCertificateSecret::Decrypt(const Bytes& Encrypted, Bytes& Decrypted,
                                           TECCSignatureCertifiedContent* Signature, std::string* MetaData,
                                           double* FileDateTime, const std::string& KDFSalt, int32_t KDFRounds,
                                           const std::string& MACSalt, int32_t MACRounds) const
{
    EciesDecryptPlaces places;
    places.Signature = Signature;
    places.MetaData = MetaData;
    places.FileDateTime = FileDateTime;
    // An unusable key does not end the call here; EciesDecrypt receives the verdict with the key
    // and serial and picks the result code.
    const bool usable = CheckCRC() && HasSecret();
    return EciesDecrypt(Encrypted.data(), Encrypted.size(), usable, fPrivateKey, fContent.Signed.Serial, Decrypted,
                        places, EciesKdfParams{KDFSalt, KDFRounds, MACSalt, MACRounds});
}

TECCDecrypt TECCCertificateSecret::DecryptFile(const std::string& FileToDecrypt, const std::string& DestFile,
                                               const std::string& Salt, int32_t SaltRounds,
                                               TECCSignatureCertifiedContent* Signature, std::string* MetaData) const
{
    Bytes encrypted;
    // An unreadable or empty file is reported before a bad certificate, and both before the
    // destination is examined.
    if (!ReadWholeFile(FileToDecrypt, encrypted) || encrypted.empty()) return TECCDecrypt::ecdNoContent;
    if (!CheckCRC()) return TECCDecrypt::ecdNoPrivateKey;
    // When the name has no dot among its last 18 characters, dest equals the source, and the
    // SameFile check below rejects it.
    const std::string dest = DestFile.empty() ? WithoutExtension(FileToDecrypt) : DestFile;
    // The encrypted file is never replaced by its own plain text.
    if (SameFile(dest, FileToDecrypt)) return TECCDecrypt::ecdWriteFileError;
    Bytes decrypted;
    WipeOnExit wipeDecrypted(decrypted);
    double fileDateTime = 0;
    // The MAC salt and rounds are the fixed values EncryptFile uses, so only Salt and SaltRounds
    // must match between the two calls.
    TECCDecrypt result = Decrypt(encrypted, decrypted, Signature, MetaData, &fileDateTime, Salt, SaltRounds,
                                 kEciesMacDefaultSalt, kFileMacRounds);
    // Only the two success codes write anything; every other result is returned with the
    // destination untouched.
    if (result == TECCDecrypt::ecdDecrypted || result == TECCDecrypt::ecdDecryptedWithSignature) {
        if (!WriteFileAtomically(dest, decrypted.data(), decrypted.size())) return TECCDecrypt::ecdWriteFileError;
        // A zero time means none was carried; a failure to set the time does not change the
        // result.
        if (fileDateTime != 0) (void)SetFileLastWriteLocal(dest, fileDateTime);
    }
    return result;
}

} // namespace mkw
