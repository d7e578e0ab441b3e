/*
 * Creates, loads, checks and writes certified signatures over SHA-256 digests, and the ".sign"
 * file form that also records the size, MD5, SHA-256 and metadata of the signed content. CreateNew
 * signs a digest with the authority's private key and stamps the record with today's date and the
 * authority's serial and issuer. The loaders fill fContent from a binary record, base64 text or
 * the "sign" member of a document, then validate it with Check; the static Create* helpers pass
 * the outcome through Loaded, which raises unless NoException is set. The file subclass reads its
 * extra fields from the same document, or computes them from decrypted content and rebuilds that
 * document in fLowLevelInfo.
 */
#include "crypto/ecc_signature.hpp"

#include "crypto/base64.hpp"
#include "crypto/der_signature.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/p256.hpp"
#include "text/ascii_case.hpp"

#include "json/parser.hpp"
#include "json/writer.hpp"
#include <cctype>
#include <filesystem>

namespace mkw {

namespace {

// Any exception from the parser becomes a false return with doc reset to a default value, so
// callers never see a half-filled document. The bytes are viewed as characters without copying.
bool ParseDocument(const Bytes& bytes, json::Value& doc)
{
    try {
        doc = json::parse_file_bytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return true;
    } catch (const std::exception&) {
        doc = json::Value();
        return false;
    }
}

// The test ignores letter case, so "report.SIGN" already counts as having the extension.
bool HasSignExtension(const std::string& name)
{
    return text::endsWithIgnoringAsciiCase(FileNamePart(name), ".sign");
}

// When loading failed and NoException is set, the object is still returned in whatever state
// loading left it; the caller has to check it.
template <class T> T Loaded(T signature, bool ok, bool NoException, const std::string& message)
{
    if (!ok && !NoException) throw EECCException(message);
    return signature;
}

} // namespace

// Recursive: arrays and objects are rebuilt item by item in their stored order.
OrderedJson ToOrderedJson(const json::Value& value)
{
    switch (value.kind()) {
    case json::Kind::Null:
        return OrderedJson();
    case json::Kind::Boolean:
        return OrderedJson::Boolean(value.boolean());
    case json::Kind::Integer:
        return OrderedJson::Integer(value.integer());
    // Fixed and double numbers are passed on as their text form through NumberText, not as a
    // double, so the writer emits that text.
    case json::Kind::Fixed:
    case json::Kind::Double:
        return OrderedJson::NumberText(value.as_string());
    case json::Kind::String:
        return OrderedJson::String(value.string());
    case json::Kind::Array: {
        auto array = OrderedJson::Array();
        for (const auto& item : value.items())
            array.Append(ToOrderedJson(item));
        return array;
    }
    case json::Kind::Object: {
        auto object = OrderedJson::Object();
        for (const auto& member : value.members())
            object.Put(member.name, ToOrderedJson(member.value));
        return object;
    }
    }
    // Reached only for a kind the switch does not name; it yields null.
    return OrderedJson();
}

TECCSignatureCertified::TECCSignatureCertified()
{
    // Only the version is set; every other field keeps the zero from fContent's initializer.
    fContent.Version = 1;
}

TECCSignatureCertified TECCSignatureCertified::CreateNew(const TECCCertificateSecret* Authority,
                                                         const Sha256Digest& Hash)
{
    TECCSignatureCertified signature;
    // ClassName is virtual, but on this local of the base type it is always
    // "TECCSignatureCertified".
    const std::string name = signature.ClassName();
    // The message carries the authority's class name, or nothing when Authority is null.
    if (Authority == nullptr || !Authority->HasSecret()) {
        throw EECCException(name + ".CreateNew: secret=0 " + (Authority ? Authority->ClassName() : ""));
    }
    // Every byte is checked; a digest of 32 zero bytes raises, one non-zero byte anywhere lets it
    // through.
    bool zero = true;
    for (uint8_t b : Hash)
        zero = zero && b == 0;
    if (zero) throw EECCException(name + ".CreateNew(Hash=0)");
    signature.fContent.Date = EccDateNow();
    signature.fContent.AuthoritySerial = Authority->Content().Signed.Serial;
    signature.fContent.AuthorityIssuer = Authority->Content().Signed.Issuer;
    // Date, serial and issuer are filled before signing; the signature bytes are written straight
    // into fContent.Signature.
    if (!ecdsa_sign(Authority->PrivateKey(), Hash, signature.fContent.Signature)) {
        throw EECCException(name + ".CreateNew: ecdsa_sign?");
    }
    return signature;
}

TECCSignatureCertified TECCSignatureCertified::CreateNew(const TECCCertificateSecret* Authority, const uint8_t* Data,
                                                         size_t Len)
{
    // Data is hashed first; an empty input still signs, because the SHA-256 of no bytes is not all
    // zero.
    return CreateNew(Authority, Sha256(Data, Len));
}

TECCSignatureCertified TECCSignatureCertified::CreateFrom(const TECCSignatureCertifiedContent& binary, bool NoException)
{
    TECCSignatureCertified signature;
    // The record is copied unchecked and validated afterwards, so with NoException an invalid
    // record comes back as it was given.
    signature.fContent = binary;
    return Loaded(signature, signature.Check(), NoException, "Invalid TECCSignatureCertified.CreateFrom");
}

TECCSignatureCertified TECCSignatureCertified::CreateFromBase64(const std::string& base64, bool NoException)
{
    TECCSignatureCertified signature;
    const bool ok = signature.FromBase64(base64);
    return Loaded(signature, ok, NoException, "Invalid TECCSignatureCertified.CreateFromBase64");
}

TECCSignatureCertified TECCSignatureCertified::CreateFromFile(const std::string& signfilename, bool NoException)
{
    TECCSignatureCertified signature;
    const bool ok = signature.FromFile(signfilename);
    return Loaded(signature, ok, NoException,
                  "Invalid TECCSignatureCertified.CreateFromFile(\"" + signfilename + "\")");
}

std::string TECCSignatureCertified::AuthoritySerial() const
{
    return EccIdText(fContent.AuthoritySerial);
}

std::string TECCSignatureCertified::AuthorityIssuer() const
{
    return EccIssuerText(fContent.AuthorityIssuer);
}

bool TECCSignatureCertified::FromBase64(const std::string& base64)
{
    Bytes bytes;
    // The length is checked before Load because Load takes a span of exactly Size bytes; on a
    // decode error or wrong length fContent stays unchanged.
    if (!Base64Decode(base64, bytes) || bytes.size() != TECCSignatureCertifiedContent::Size) return false;
    fContent = TECCSignatureCertifiedContent::Load(std::span<const uint8_t, TECCSignatureCertifiedContent::Size>(
        bytes.data(), TECCSignatureCertifiedContent::Size));
    // Once the length is right, fContent is replaced even if Check then fails.
    return Check();
}

bool TECCSignatureCertified::FromFile(const std::string& signfilename)
{
    std::error_code ec;
    std::string name = signfilename + ".sign";
    // For "a.exe", "a.exe.sign" is read when it is a regular file, else "a.exe" itself; the
    // error_code overload turns a filesystem error into "not a regular file" instead of an
    // exception.
    if (!std::filesystem::is_regular_file(name, ec)) name = signfilename;
    Bytes file;
    json::Value doc;
    if (!ReadWholeFile(name, file) || file.empty() || !ParseDocument(file, doc)) return false;
    // Whatever text the "sign" member holds is judged by FromBase64; no other member of the
    // document is used.
    return FromBase64(doc.get_string("sign"));
}

std::string TECCSignatureCertified::ToBase64() const
{
    // Encodes the whole fixed-size record as it stands, without calling Check.
    const auto bytes = fContent.Bytes();
    return Base64Encode(bytes.data(), bytes.size());
}

// The signature bytes are left out; only version, date text, authority serial and issuer are
// written.
OrderedJson TECCSignatureCertified::ToVariant() const
{
    auto v = OrderedJson::Object();
    v.Put("Version", OrderedJson::Integer(fContent.Version));
    v.Put("Date", OrderedJson::String(EccDateText(fContent.Date)));
    v.Put("AuthoritySerial", OrderedJson::String(AuthoritySerial()));
    v.Put("AuthorityIssuer", OrderedJson::String(AuthorityIssuer()));
    return v;
}

bool TECCSignatureCertified::Check() const
{
    return SignatureContentIsValid(fContent);
}

TECCValidity TECCSignatureCertified::Verify(const TECCCertificate* Authority, const Sha256Digest& hash) const
{
    // A missing authority or one whose certificate content fails ContentIsValid gives
    // ecvUnknownAuthority before any curve arithmetic.
    if (Authority == nullptr || !ContentIsValid(Authority->Content())) return TECCValidity::ecvUnknownAuthority;
    return SignatureContentVerify(fContent, hash, Authority->Content());
}

TECCValidity TECCSignatureCertified::Verify(const TECCCertificate* Authority, const uint8_t* Data, size_t Len) const
{
    return Verify(Authority, Sha256(Data, Len));
}

Bytes TECCSignatureCertified::SaveToDERBinary() const
{
    if (!Check()) return {};
    return SignatureToDer(fContent.Signature.data());
}

bool TECCSignatureCertified::SaveToDERFile(const std::string& FileName) const
{
    const Bytes der = SaveToDERBinary();
    // An empty DER (failed Check) writes no file and returns false.
    return !der.empty() && WriteFileAtomically(FileName, der.data(), der.size());
}

TECCSignatureCertifiedFile TECCSignatureCertifiedFile::CreateFromFile(const std::string& signfilename, bool NoException)
{
    TECCSignatureCertifiedFile signature;
    // FromFile here is the subclass override, so the ".sign" naming of that override applies.
    const bool ok = signature.FromFile(signfilename);
    return Loaded(signature, ok, NoException,
                  "Invalid TECCSignatureCertifiedFile.CreateFromFile(\"" + signfilename + "\")");
}

TECCSignatureCertifiedFile TECCSignatureCertifiedFile::CreateFromDecryptedFile(
    const Bytes& aDecryptedContent, const TECCSignatureCertifiedContent& Signature, const std::string& MetaData)
{
    TECCSignatureCertifiedFile signature;
    // Unlike the loaders, this one has no NoException: an invalid signature always raises.
    if (!signature.FromDecryptedFile(aDecryptedContent, Signature, MetaData)) {
        throw EECCException("Invalid Signature for TECCSignatureCertifiedFile.CreateFromDecryptedFile");
    }
    return signature;
}

bool TECCSignatureCertifiedFile::FromFile(const std::string& aFileName)
{
    // "x.SIGN" is read as given, "x.bin" becomes "x.bin.sign"; there is no fallback to the bare
    // name.
    const std::string name = HasSignExtension(aFileName) ? aFileName : aFileName + ".sign";
    Bytes file;
    if (!ReadWholeFile(name, file) || file.empty()) return false;
    return FromFileJson(std::string(file.begin(), file.end()));
}

bool TECCSignatureCertifiedFile::FromFileJson(const std::string& aFileContent)
{
    // Reset first, so a document that fails to parse leaves fLowLevelInfo as a default value.
    fLowLevelInfo = json::Value();
    Bytes bytes(aFileContent.begin(), aFileContent.end());
    if (!ParseDocument(bytes, fLowLevelInfo)) return false;
    const int64_t size = fLowLevelInfo.get_integer("size");
    // A missing, zero, negative or too large size becomes 0; for example 3000000000 exceeds
    // INT32_MAX, becomes 0 and is refused below.
    fSize = size > 0 && size <= INT32_MAX ? static_cast<int32_t>(size) : 0;
    const json::Value* meta = fLowLevelInfo.find("meta");
    fMetaData = meta != nullptr ? *meta : json::Value();
    fMD5 = fLowLevelInfo.get_string("md5");
    fSHA256 = fLowLevelInfo.get_string("sha256");
    // All fields are assigned before these checks, so on failure they keep what was read.
    if (fSize <= 0) return false;
    // Only an array is refused; object, null or scalar metadata passes.
    if (fMetaData.is_array()) return false;
    // Both hex texts must decode into the full digest buffers before the signature itself is
    // loaded last.
    if (!HexToBytes(fMD5, fMD5Digest.data(), fMD5Digest.size())) return false;
    if (!HexToBytes(fSHA256, fSHA256Digest.data(), fSHA256Digest.size())) return false;
    return FromBase64(fLowLevelInfo.get_string("sign"));
}

bool TECCSignatureCertifiedFile::FromDecryptedFile(const Bytes& aDecryptedContent,
                                                   const TECCSignatureCertifiedContent& Signature,
                                                   const std::string& MetaData)
{
    // The signature is checked before any member changes, so a refusal leaves the object
    // untouched.
    if (!SignatureContentIsValid(Signature)) return false;
    // The size saturates at INT32_MAX, while both digests still cover every byte of the content.
    fSize = aDecryptedContent.size() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(aDecryptedContent.size());
    fMD5Digest = Md5(aDecryptedContent.data(), aDecryptedContent.size());
    fSHA256Digest = Sha256(aDecryptedContent.data(), aDecryptedContent.size());
    fMD5 = HexLower(fMD5Digest.data(), fMD5Digest.size());
    fSHA256 = HexLower(fSHA256Digest.data(), fSHA256Digest.size());
    try {
        // Names without quotes are quoted first so the lenient parser accepts them; any parse
        // failure leaves null metadata instead of failing the load.
        fMetaData = json::parse_lenient(QuoteUnquotedNames(MetaData));
    } catch (const std::exception&) {
        fMetaData = json::Value();
    }
    // fContent must be set before ToBase64 below, which encodes fContent.
    fContent = Signature;
    // The rebuilt document uses the same member names FromFileJson reads, so it can be loaded
    // back.
    fLowLevelInfo = json::Value::object();
    fLowLevelInfo.put("size", json::Value(int64_t{fSize}));
    fLowLevelInfo.put("md5", json::Value(fMD5));
    fLowLevelInfo.put("sha256", json::Value(fSHA256));
    fLowLevelInfo.put("sign", json::Value(ToBase64()));
    fLowLevelInfo.put("meta", fMetaData);
    return true;
}

} // namespace mkw
