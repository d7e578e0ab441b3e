// The signing operations of the private-key certificate: Base64 signatures and ".sign" files.
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/ecc_signature.hpp"

#include <climits>

namespace mkw {

// A null pointer or a negative length yields the empty text instead of an exception. Len is
// signed, so a negative value can be caught before it is cast to size_t.
std::string TECCCertificateSecret::SignToBase64(const uint8_t* Data, int64_t Len) const
{
    if (Data == nullptr || Len < 0) return {};
    return SignToBase64(Sha256(Data, static_cast<size_t>(Len)));
}

std::string TECCCertificateSecret::SignToBase64(const Sha256Digest& Hash) const
{
    // If every byte of the digest is zero, no signature is made and the empty text is returned.
    bool zero = true;
    for (uint8_t b : Hash)
        zero = zero && b == 0;
    if (zero) return {};
    return TECCSignatureCertified::CreateNew(this, Hash).ToBase64();
}

std::string TECCCertificateSecret::SignFile(const std::string& FileToSign,
                                            const std::vector<json::Value>& MetaNameValuePairs) const
{
    const std::string name = ClassName();
    Bytes content;
    WipeOnExit wipeContent(content);
    // A missing file, an unreadable file and an empty file all raise the same "not found" error.
    // The read has no size limit, so the whole file is held in memory while it is hashed.
    if (!ReadWholeFile(FileToSign, content) || content.empty()) {
        throw EECCException(name + ".SignFile: \"" + FileToSign + "\" not found");
    }
    // The document records the length as a 32-bit signed number.
    if (content.size() > INT32_MAX) throw EECCException(name + ".SignFile: \"" + FileToSign + "\" too large");
    const Sha256Digest sha256 = Sha256(content.data(), content.size());
    const Md5Digest md5 = Md5(content.data(), content.size());
    const std::string sign = SignToBase64(sha256);

    auto meta = OrderedJson::Object();
    meta.Put("name", OrderedJson::String(FileNamePart(FileToSign)));
    meta.Put("date", OrderedJson::String(LocalDateTimeIsoText(FileLastWriteLocal(FileToSign))));
    // A name given twice is written once, at its first place, with its last value.
    for (size_t i = 0; i + 1 < MetaNameValuePairs.size(); i += 2) {
        meta.Put(MetaNameValuePairs[i].as_string(), ToOrderedJson(MetaNameValuePairs[i + 1]));
    }
    // The keys of the document are written in the order meta, size, md5, sha256, sign.
    auto doc = OrderedJson::Object();
    doc.Put("meta", std::move(meta));
    doc.Put("size", OrderedJson::Integer(static_cast<int64_t>(content.size())));
    doc.Put("md5", OrderedJson::String(HexLower(md5.data(), md5.size())));
    doc.Put("sha256", OrderedJson::String(HexLower(sha256.data(), sha256.size())));
    doc.Put("sign", OrderedJson::String(sign));
    // The signature file sits beside the signed file, under its name with ".sign" appended. The
    // atomic write replaces any earlier one in a single step.
    const std::string signFile = FileToSign + ".sign";
    const std::string text = doc.HumanReadable();
    if (!WriteFileAtomically(signFile, text.data(), text.size())) {
        throw EECCException(name + ".SignFile: \"" + signFile + "\" not written");
    }
    return signFile;
}

} // namespace mkw
