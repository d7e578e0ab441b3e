#pragma once

#include "crypto/aes_modes.hpp"
#include "crypto/digest.hpp"
#include "crypto/ecc_certificate.hpp"

#include "json/value.hpp"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mkw {

// A certificate together with its P-256 private key, kept in a password-protected secure key file: the certificate
// stream whose extra block is the anti-forensic split of the key, encrypted with AES-256 under a PBKDF2 key.
class TECCCertificateSecret : public TECCCertificate {
public:
    TECCCertificateSecret() = default;
    // The key moves with the object and is wiped from the one it leaves; it is never copied.
    TECCCertificateSecret(TECCCertificateSecret&& other) noexcept;
    TECCCertificateSecret& operator=(TECCCertificateSecret&& other) noexcept;
    TECCCertificateSecret(const TECCCertificateSecret&) = delete;
    TECCCertificateSecret& operator=(const TECCCertificateSecret&) = delete;
    ~TECCCertificateSecret() override;

    const char* ClassName() const override { return "TECCCertificateSecret"; }

    // A new key pair with its certificate, signed by Authority or self-signed when there is none. StartDate is a
    // date-time (days since 1899-12-30), 0 for today. Raises EECCException.
    static TECCCertificateSecret CreateNew(const TECCCertificateSecret* Authority, const std::string& IssuerText,
                                           int32_t ExpirationDays, double StartDate, bool ParanoidVerify);
    static TECCCertificateSecret CreateFromBase64(const std::string& base64);
    static TECCCertificateSecret CreateFromSecureBinary(const Bytes& Binary, const std::string& PassWord,
                                                        int32_t PBKDF2Rounds, AesMode AES = AesMode::Cfb);
    static TECCCertificateSecret CreateFromSecureBinary(const uint8_t* Data, size_t Len, const std::string& PassWord,
                                                        int32_t PBKDF2Rounds, AesMode AES = AesMode::Cfb);
    static TECCCertificateSecret CreateFromSecureFile(const std::string& FileName, const std::string& PassWord,
                                                      int32_t PBKDF2Rounds, AesMode AES = AesMode::Cfb);
    static TECCCertificateSecret CreateFromSecureFile(const std::string& FolderName, const std::string& Serial,
                                                      const std::string& PassWord, int32_t PBKDF2Rounds,
                                                      AesMode AES = AesMode::Cfb);

    int AFSplitStripes() const { return fAFSplitStripes; }
    bool StoreOnlyPublicKey() const { return fStoreOnlyPublicKey; }
    void SetStoreOnlyPublicKey(bool value) { fStoreOnlyPublicKey = value; }
    const TECCPrivateKey& PrivateKey() const { return fPrivateKey; }

    bool HasSecret() const;

    Bytes SaveToSecureBinary(const std::string& PassWord, int AFStripes, int32_t PBKDF2Rounds,
                             AesMode AES = AesMode::Cfb, bool NoHeader = false);
    std::string SaveToSecureFileName(int FileNumber = 0) const;
    // Key files are readable by their owner alone, and are flushed to disk before they take their names.
    bool SaveToSecureFile(const std::string& PassWord, const std::string& DestFolder, int AFStripes,
                          int32_t PBKDF2Rounds, AesMode AES = AesMode::Cfb, bool NoHeader = false);
    bool SaveToSecureFiles(const std::string& PassWord, const std::string& DestFolder, int DestFileCount, int AFStripes,
                           int32_t PBKDF2Rounds, AesMode AES = AesMode::Cfb, bool NoHeader = false);
    bool LoadFromSecureBinary(const Bytes& Binary, const std::string& PassWord, int32_t PBKDF2Rounds,
                              AesMode AES = AesMode::Cfb);
    bool LoadFromSecureBinary(const uint8_t* Data, size_t Len, const std::string& PassWord, int32_t PBKDF2Rounds,
                              AesMode AES = AesMode::Cfb);
    // True when a secure key binary has a length a key file can have: more than 48 bytes, and a whole number of
    // cipher blocks after its header (the magic, when it begins with it) and salt. Nothing more is known of it without
    // the password.
    static bool SecureBinaryLengthIsValid(const uint8_t* Data, size_t Len);
    // False for a file larger than kKeyFileMaxSize, which is not read.
    bool LoadFromSecureFile(const std::string& FileName, const std::string& PassWord, int32_t PBKDF2Rounds,
                            AesMode AES = AesMode::Cfb);
    // Source text embedding the secure key binary (made without header) as a constant byte array. It never carries
    // the password, a reversible form of it or the raw key: IncludePassword and IncludeRaw are accepted and ignored.
    std::string SaveToSource(const std::string& ConstName, const std::string& Comment, const std::string& PassWord,
                             bool IncludePassword, int AFStripes, int32_t PBKDF2Rounds, AesMode AES = AesMode::Cfb,
                             bool IncludeRaw = false);

    // Decrypts a message addressed to this certificate; every failure is a result code with Decrypted empty.
    TECCDecrypt Decrypt(const Bytes& Encrypted, Bytes& Decrypted, TECCSignatureCertifiedContent* Signature,
                        std::string* MetaData, double* FileDateTime, const std::string& KDFSalt, int32_t KDFRounds,
                        const std::string& MACSalt, int32_t MACRounds) const;
    TECCDecrypt DecryptFile(const std::string& FileToDecrypt, const std::string& DestFile, const std::string& Salt,
                            int32_t SaltRounds, TECCSignatureCertifiedContent* Signature = nullptr,
                            std::string* MetaData = nullptr) const;

    // Detached signatures made with this certificate's key.
    std::string SignToBase64(const uint8_t* Data, int64_t Len) const;
    std::string SignToBase64(const Sha256Digest& Hash) const;
    std::string SignFile(const std::string& FileToSign, const std::vector<json::Value>& MetaNameValuePairs) const;

protected:
    bool LoadExtraData(const Bytes& extra) override;
    bool SaveExtraData(Bytes& extra) override;

private:
    void WipeKey();
    // True when the private key is a valid scalar whose public point is the content's public key.
    bool KeyMatchesPublicKey() const;

    TECCPrivateKey fPrivateKey{};
    int fAFSplitStripes = 0;
};

} // namespace mkw
