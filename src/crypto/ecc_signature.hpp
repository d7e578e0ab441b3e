#pragma once

#include "crypto/digest.hpp"
#include "crypto/ecc_checks.hpp"
#include "crypto/ecc_records.hpp"
#include "crypto/ordered_json.hpp"
#include "crypto/secret_bytes.hpp"

#include "json/value.hpp"
#include <cstdint>
#include <string>

namespace mkw {

class TECCCertificate;
class TECCCertificateSecret;

// A detached signature: a SHA-256 digest signed on a given day by the holder of a certificate's private key.
class TECCSignatureCertified {
public:
    TECCSignatureCertified(); // Version 1, every other field zero
    virtual ~TECCSignatureCertified() = default;
    TECCSignatureCertified(const TECCSignatureCertified&) = default;
    TECCSignatureCertified& operator=(const TECCSignatureCertified&) = default;

    virtual const char* ClassName() const { return "TECCSignatureCertified"; }

    // Signs with the private key of Authority; raises EECCException when it has none, the digest is all zero, or
    // signing fails.
    static TECCSignatureCertified CreateNew(const TECCCertificateSecret* Authority, const Sha256Digest& Hash);
    static TECCSignatureCertified CreateNew(const TECCCertificateSecret* Authority, const uint8_t* Data, size_t Len);
    // Loaders; on failure they raise unless NoException is set, and then return the object as loading left it.
    static TECCSignatureCertified CreateFrom(const TECCSignatureCertifiedContent& binary, bool NoException);
    static TECCSignatureCertified CreateFromBase64(const std::string& base64, bool NoException);
    static TECCSignatureCertified CreateFromFile(const std::string& signfilename, bool NoException);

    uint16_t Version() const { return fContent.Version; }
    uint16_t Date() const { return fContent.Date; }
    std::string AuthoritySerial() const;
    std::string AuthorityIssuer() const;
    const TECCSignatureCertifiedContent& Content() const { return fContent; }
    void SetContent(const TECCSignatureCertifiedContent& content) { fContent = content; }

    // True when the text decodes to exactly 100 bytes (which then replace the content) and the content is valid.
    bool FromBase64(const std::string& base64);
    // Reads signfilename + ".sign" when that file exists, else signfilename, and loads its "sign" member.
    virtual bool FromFile(const std::string& signfilename);
    std::string ToBase64() const;
    virtual OrderedJson ToVariant() const;
    bool Check() const;
    TECCValidity Verify(const TECCCertificate* Authority, const Sha256Digest& hash) const;
    TECCValidity Verify(const TECCCertificate* Authority, const uint8_t* Data, size_t Len) const;
    // The minimal DER form, empty when Check fails.
    Bytes SaveToDERBinary() const;
    bool SaveToDERFile(const std::string& FileName) const;

protected:
    TECCSignatureCertifiedContent fContent{};
};

// A signature together with the size, MD5, SHA-256 and metadata of the file it signs: a ".sign" file.
class TECCSignatureCertifiedFile : public TECCSignatureCertified {
public:
    const char* ClassName() const override { return "TECCSignatureCertifiedFile"; }

    static TECCSignatureCertifiedFile CreateFromFile(const std::string& signfilename, bool NoException);
    static TECCSignatureCertifiedFile CreateFromDecryptedFile(const Bytes& aDecryptedContent,
                                                              const TECCSignatureCertifiedContent& Signature,
                                                              const std::string& MetaData);

    // Reads aFileName when its extension is ".sign" (any letter case), else aFileName + ".sign".
    bool FromFile(const std::string& aFileName) override;
    bool FromFileJson(const std::string& aFileContent);
    bool FromDecryptedFile(const Bytes& aDecryptedContent, const TECCSignatureCertifiedContent& Signature,
                           const std::string& MetaData);

    const json::Value& MetaData() const { return fMetaData; }
    void SetMetaData(json::Value value) { fMetaData = std::move(value); }
    int32_t Size() const { return fSize; }
    const std::string& MD5() const { return fMD5; }
    const std::string& SHA256() const { return fSHA256; }
    const Md5Digest& MD5Digest() const { return fMD5Digest; }
    const Sha256Digest& SHA256Digest() const { return fSHA256Digest; }
    const json::Value& LowLevelInfo() const { return fLowLevelInfo; }

private:
    json::Value fLowLevelInfo;
    Md5Digest fMD5Digest{};
    Sha256Digest fSHA256Digest{};
    json::Value fMetaData;
    int32_t fSize = 0;
    std::string fMD5;
    std::string fSHA256;
};

// An ordered copy of a document value (members in the value's own order), for writing.
OrderedJson ToOrderedJson(const json::Value& value);

} // namespace mkw
