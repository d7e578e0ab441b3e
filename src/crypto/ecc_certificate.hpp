#pragma once

#include "crypto/ecc_checks.hpp"
#include "crypto/ecc_records.hpp"
#include "crypto/ecies.hpp"
#include "crypto/ordered_json.hpp"
#include "crypto/secret_bytes.hpp"

#include <cstdint>
#include <string>

namespace mkw {

class TECCSignatureCertified;

// An elliptic-curve certificate without its private key: one content record with its binary stream, Base64 text
// and ".public" file. The stream is the 173 content bytes, a 4-byte little-endian length and an extra block that
// derived classes fill.
class TECCCertificate {
public:
    static constexpr size_t kStreamHeaderSize = 173 + 4;
    static constexpr int32_t kMaxExtraBlock = 524288;

    TECCCertificate(); // empty, Version 1
    TECCCertificate(const TECCCertificate&) = default;
    TECCCertificate& operator=(const TECCCertificate&) = default;
    virtual ~TECCCertificate() = default;

    // Loading constructors; each raises EECCException "Invalid TECCCertificate.<operation>" on failure.
    static TECCCertificate CreateFrom(const TECCCertificateContent& binary);
    static TECCCertificate CreateFromBase64(const std::string& base64);
    static TECCCertificate CreateFromAuth(const std::string& AuthPubKey, const std::string& AuthBase64,
                                          const std::string& AuthSerial);

    virtual const char* ClassName() const { return "TECCCertificate"; }

    const TECCCertificateContent& Content() const { return fContent; }
    void SetContent(const TECCCertificateContent& content) { fContent = content; }
    const TECCCertificateSigned& Signed() const { return fContent.Signed; }
    const TECCSignature& Signature() const { return fContent.Signature; }

    // Published properties, in the member order of the ".public" file.
    uint16_t Version() const { return fContent.Version; }
    std::string Serial() const;
    std::string Issuer() const;
    std::string IssueDate() const;
    std::string ValidityStart() const;
    std::string ValidityEnd() const;
    std::string AuthoritySerial() const;
    std::string AuthorityIssuer() const;
    bool IsSelfSigned() const;
    std::string Base64() const { return PublicToBase64(); }
    void SetBase64(const std::string& base64) { (void)FromBase64(base64); }

    bool CheckCRC() const;
    // Appends the stream; false, writing nothing, when the content is not valid.
    bool SaveToStream(Bytes& stream);
    // Reads a stream: false when it holds fewer than 173 bytes; otherwise the extra block's verdict.
    bool LoadFromStream(const uint8_t* data, size_t size);
    std::string ToBase64();
    std::string PublicToBase64() const;
    bool FromBase64(const std::string& base64);
    // Loads a ".public" file; false for a file larger than kKeyFileMaxSize, which is not read.
    bool FromFile(const std::string& filename);
    bool FromAuth(const std::string& AuthPubKey, const std::string& AuthBase64, const std::string& AuthSerial);
    // The published properties as an ordered JSON object; "Base64" is always the public form.
    OrderedJson ToVariant(bool withBase64) const;
    // The ".public" file, readable by its owner alone; false when the content is not valid or the file cannot be
    // written.
    bool ToFile(const std::string& filename) const;

    // Encrypts for the holder of this certificate. Raises EECCException on the failures of its table; an empty
    // plain text gives an empty result.
    Bytes Encrypt(const Bytes& Plain, const TECCSignatureCertified* Signature, double FileDateTime,
                  const std::string& KDFSalt, int32_t KDFRounds, const std::string& MACSalt, int32_t MACRounds,
                  TECIESAlgo Algo) const;
    Bytes Encrypt(const uint8_t* Plain, size_t PlainSize, const TECCSignatureCertified* Signature, double FileDateTime,
                  const std::string& KDFSalt, int32_t KDFRounds, const std::string& MACSalt, int32_t MACRounds,
                  TECIESAlgo Algo) const;
    bool EncryptFile(const std::string& FileToCrypt, const std::string& DestFile, const std::string& Salt,
                     int32_t SaltRounds, TECIESAlgo Algo, bool IncludeSignFile) const;

protected:
    // The extra block after the content has been read: ignored here.
    virtual bool LoadExtraData(const Bytes& extra);
    // The extra block to write: empty here; false when it cannot be made.
    virtual bool SaveExtraData(Bytes& extra);

    TECCCertificateContent fContent{};
    bool fStoreOnlyPublicKey = false;
};

} // namespace mkw
