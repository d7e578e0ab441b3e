/*
 * Holds a certificate's fixed content and moves it between binary streams, Base64 text and JSON
 * files. A stream is the 173-byte content with a 32-bit little-endian extra-block length at offset
 * 173, followed after the kStreamHeaderSize-byte header by that many extra bytes; Base64 text
 * encodes a stream, and a file is a JSON object whose Base64 member holds that text. Stream,
 * Base64 and file output first require CheckCRC, the Base64 readers require ContentIsValid after
 * loading, and the Create functions raise EECCException where the readers return false.
 */
#include "crypto/ecc_certificate.hpp"

#include "crypto/base64.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/key_folder.hpp"
#include "crypto/load_store_le.hpp"
#include "text/ascii_case.hpp"

#include "json/parser.hpp"
#include <cctype>
#include <cstring>
#include <filesystem>

namespace mkw {

namespace {

// The text of the first member named "Base64" (any letter case) of the outermost object of a ".public" file.
std::string Base64MemberOf(const Bytes& file)
{
    // Any exception from parsing or reading the member is swallowed, so a malformed file yields an
    // empty string, which FromBase64 rejects.
    try {
        const json::Value doc =
            json::parse_file_bytes(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
        if (!doc.is_object()) return {};
        for (const auto& member : doc.members()) {
            // The first case-insensitive match wins, so "base64" also qualifies.
            if (text::equalsIgnoringAsciiCase(member.name, "Base64")) return member.value.as_string();
        }
    } catch (const std::exception&) {
    }
    return {};
}

} // namespace

TECCCertificate::TECCCertificate()
{
    fContent.Version = 1;
}

TECCCertificate TECCCertificate::CreateFrom(const TECCCertificateContent& binary)
{
    TECCCertificate certificate;
    // Invalid content leaves with the discarded object, so callers never hold it.
    certificate.fContent = binary;
    if (!certificate.CheckCRC()) throw EECCException("Invalid TECCCertificate.CreateFrom");
    return certificate;
}

TECCCertificate TECCCertificate::CreateFromBase64(const std::string& base64)
{
    TECCCertificate certificate;
    if (!certificate.FromBase64(base64)) throw EECCException("Invalid TECCCertificate.CreateFromBase64");
    return certificate;
}

TECCCertificate TECCCertificate::CreateFromAuth(const std::string& AuthPubKey, const std::string& AuthBase64,
                                                const std::string& AuthSerial)
{
    TECCCertificate certificate;
    if (!certificate.FromAuth(AuthPubKey, AuthBase64, AuthSerial)) {
        throw EECCException("Invalid TECCCertificate.CreateFromAuth");
    }
    return certificate;
}

std::string TECCCertificate::Serial() const
{
    return EccIdText(fContent.Signed.Serial);
}
std::string TECCCertificate::Issuer() const
{
    return EccIssuerText(fContent.Signed.Issuer);
}
std::string TECCCertificate::IssueDate() const
{
    return EccDateText(fContent.Signed.IssueDate);
}
std::string TECCCertificate::ValidityStart() const
{
    return EccDateText(fContent.Signed.ValidityStart);
}
std::string TECCCertificate::ValidityEnd() const
{
    return EccDateText(fContent.Signed.ValidityEnd);
}
std::string TECCCertificate::AuthoritySerial() const
{
    return EccIdText(fContent.Signed.AuthoritySerial);
}
std::string TECCCertificate::AuthorityIssuer() const
{
    return EccIssuerText(fContent.Signed.AuthorityIssuer);
}
bool TECCCertificate::IsSelfSigned() const
{
    return ContentIsSelfSigned(fContent);
}

bool TECCCertificate::CheckCRC() const
{
    return ContentIsValid(fContent);
}

// No extra data is kept: any extra block is accepted and ignored, and saving writes an empty one.
bool TECCCertificate::LoadExtraData(const Bytes&)
{
    return true;
}

bool TECCCertificate::SaveExtraData(Bytes& extra)
{
    extra.clear();
    return true;
}

bool TECCCertificate::SaveToStream(Bytes& stream)
{
    // Both tests precede the resize, so a false result leaves the stream untouched; otherwise
    // bytes are appended after what it already holds.
    if (!CheckCRC()) return false;
    Bytes extra;
    WipeOnExit wipeExtra(extra);
    if (!SaveExtraData(extra) || extra.size() > static_cast<size_t>(kMaxExtraBlock)) return false;
    const size_t start = stream.size();
    stream.resize(start + kStreamHeaderSize + extra.size());
    fContent.Store(std::span<uint8_t, TECCCertificateContent::Size>(stream.data() + start, 173));
    Store32Le(stream.data() + start + 173, static_cast<uint32_t>(extra.size()));
    if (!extra.empty()) std::memcpy(stream.data() + start + kStreamHeaderSize, extra.data(), extra.size());
    return true;
}

bool TECCCertificate::LoadFromStream(const uint8_t* data, size_t size)
{
    // Only the 173 content bytes are required; a stream shorter than the header loads with no
    // extra block, and the content is not checked here.
    if (data == nullptr || size < 173) return false;
    fContent = TECCCertificateContent::Load(std::span<const uint8_t, TECCCertificateContent::Size>(data, 173));
    Bytes extra;
    WipeOnExit wipeExtra(extra);
    if (size >= kStreamHeaderSize) {
        // Read as signed, so FF FF FF FF is -1; a length that is not positive, exceeds
        // kMaxExtraBlock or runs past the data empties the extra block instead of failing.
        const auto length = static_cast<int32_t>(Load32Le(data + 173));
        if (length > 0 && length <= kMaxExtraBlock && size - kStreamHeaderSize >= static_cast<size_t>(length)) {
            extra.assign(data + kStreamHeaderSize, data + kStreamHeaderSize + length);
        }
    }
    return LoadExtraData(extra);
}

std::string TECCCertificate::ToBase64()
{
    Bytes stream;
    WipeOnExit wipeStream(stream);
    if (!SaveToStream(stream)) return {};
    std::string text = Base64Encode(stream);
    return text;
}

std::string TECCCertificate::PublicToBase64() const
{
    // The public form is the content and an empty extra block, whatever the object holds besides.
    if (!CheckCRC()) return {};
    // The zeroed buffer leaves the length field 0, so the text carries an empty extra block.
    uint8_t stream[kStreamHeaderSize] = {};
    fContent.Store(std::span<uint8_t, TECCCertificateContent::Size>(stream, 173));
    return Base64Encode(stream, sizeof stream);
}

bool TECCCertificate::FromBase64(const std::string& base64)
{
    // fContent is overwritten before the validity check, so a false result can leave the object
    // holding rejected content.
    if (base64.empty()) return false;
    Bytes stream;
    WipeOnExit wipeStream(stream);
    if (!Base64Decode(base64, stream)) return false;
    if (!LoadFromStream(stream.data(), stream.size())) return false;
    return ContentIsValid(fContent);
}

bool TECCCertificate::FromFile(const std::string& filename)
{
    Bytes file;
    // The name gets a ".public" default extension and is read with kKeyFileMaxSize as limit; an
    // empty file fails.
    if (!ReadWholeFile(WithDefaultExtension(filename, ".public"), file, kKeyFileMaxSize) || file.empty()) return false;
    return FromBase64(Base64MemberOf(file));
}

bool TECCCertificate::FromAuth(const std::string& AuthPubKey, const std::string& AuthBase64,
                               const std::string& AuthSerial)
{
    // Tried in order, public-key file, Base64 text, then a key file found from the serial; the
    // first that loads wins, and an empty AuthBase64 just falls through.
    if (!AuthPubKey.empty() && FromFile(AuthPubKey)) return true;
    if (FromBase64(AuthBase64)) return true;
    if (AuthSerial.empty()) return false;
    std::filesystem::path name = AuthSerial;
    return FindKeyFile(name, false) && FromFile(name.string());
}

OrderedJson TECCCertificate::ToVariant(bool withBase64) const
{
    // Base64 is PublicToBase64's text, empty when the content fails its check; the other fields
    // are filled regardless of validity.
    auto v = OrderedJson::Object();
    v.Put("Version", OrderedJson::Integer(Version()));
    v.Put("Serial", OrderedJson::String(Serial()));
    v.Put("Issuer", OrderedJson::String(Issuer()));
    v.Put("IssueDate", OrderedJson::String(IssueDate()));
    v.Put("ValidityStart", OrderedJson::String(ValidityStart()));
    v.Put("ValidityEnd", OrderedJson::String(ValidityEnd()));
    v.Put("AuthoritySerial", OrderedJson::String(AuthoritySerial()));
    v.Put("AuthorityIssuer", OrderedJson::String(AuthorityIssuer()));
    v.Put("IsSelfSigned", OrderedJson::Boolean(IsSelfSigned()));
    if (withBase64) v.Put("Base64", OrderedJson::String(PublicToBase64()));
    return v;
}

bool TECCCertificate::ToFile(const std::string& filename) const
{
    if (!CheckCRC()) return false;
    const std::string text = ToVariant(true).HumanReadable();
    return WriteFileAtomically(filename, text.data(), text.size(), FileAccess::OwnerOnly);
}

} // namespace mkw
