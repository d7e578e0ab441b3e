/*
 * Converts the fixed-size records to and from byte arrays at their declared offsets, with integers
 * stored little-endian. It also provides the content checksum, the hex text of serials, and issuer
 * text packing. Store writes into a span of exactly Size bytes, Bytes wraps Store into a new
 * array, and Load rebuilds a record. Certificate content nests the signed part at OffSigned: 2
 * bytes of version, the 103 signed bytes, then the signature and the CRC.
 */
#include "crypto/ecc_records.hpp"

#include "crypto/baudot.hpp"

#include <algorithm>
#include <vector>

namespace mkw {
namespace {

void put_u16(std::span<std::uint8_t> out, std::size_t offset, std::uint16_t value)
{
    // The low byte is written first, so 0x1234 is stored as 34 12.
    out[offset] = static_cast<std::uint8_t>(value);
    out[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put_u32(std::span<std::uint8_t> out, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t get_u16(std::span<const std::uint8_t> in, std::size_t offset)
{
    return static_cast<std::uint16_t>(in[offset] | (in[offset + 1] << 8));
}

std::uint32_t get_u32(std::span<const std::uint8_t> in, std::size_t offset)
{
    std::uint32_t value = 0;
    // The loop counts down from the highest byte, so byte offset+3 ends in the top bits. The
    // stored bytes 78 56 34 12 read back as 0x12345678.
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | in[offset + i];
    return value;
}

template <std::size_t N>
void put_bytes(std::span<std::uint8_t> out, std::size_t offset, const std::array<std::uint8_t, N>& field)
{
    // The copy does not check bounds. Each offset plus the length of its field must fit within the
    // record's Size.
    std::copy(field.begin(), field.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}

template <std::size_t N>
void get_bytes(std::span<const std::uint8_t> in, std::size_t offset, std::array<std::uint8_t, N>& field)
{
    std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(offset), N, field.begin());
}

template <typename Record> std::array<std::uint8_t, Record::Size> bytes_of(const Record& record)
{
    // The array is value-initialised before Store fills it.
    std::array<std::uint8_t, Record::Size> out{};
    record.Store(out);
    return out;
}

std::string hex_text(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        // Upper-case digits, high nibble first: 0xAB becomes "AB".
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

} // namespace

bool EccIsAbsent(std::span<const std::uint8_t> field)
{
    return std::all_of(field.begin(), field.end(), [](std::uint8_t b) { return b == 0; });
}

void TECCCertificateSigned::Store(std::span<std::uint8_t, Size> out) const
{
    put_u16(out, OffIssueDate, IssueDate);
    put_u16(out, OffValidityStart, ValidityStart);
    put_u16(out, OffValidityEnd, ValidityEnd);
    put_bytes(out, OffSerial, Serial);
    put_bytes(out, OffIssuer, Issuer);
    put_bytes(out, OffAuthoritySerial, AuthoritySerial);
    put_bytes(out, OffAuthorityIssuer, AuthorityIssuer);
    put_bytes(out, OffPublicKey, PublicKey);
}

std::array<std::uint8_t, TECCCertificateSigned::Size> TECCCertificateSigned::Bytes() const
{
    return bytes_of(*this);
}

TECCCertificateSigned TECCCertificateSigned::Load(std::span<const std::uint8_t, Size> in)
{
    TECCCertificateSigned record;
    record.IssueDate = get_u16(in, OffIssueDate);
    record.ValidityStart = get_u16(in, OffValidityStart);
    record.ValidityEnd = get_u16(in, OffValidityEnd);
    get_bytes(in, OffSerial, record.Serial);
    get_bytes(in, OffIssuer, record.Issuer);
    get_bytes(in, OffAuthoritySerial, record.AuthoritySerial);
    get_bytes(in, OffAuthorityIssuer, record.AuthorityIssuer);
    get_bytes(in, OffPublicKey, record.PublicKey);
    return record;
}

void TECCCertificateContent::Store(std::span<std::uint8_t, Size> out) const
{
    put_u16(out, OffVersion, Version);
    // The compile-time subspan keeps the fixed extent that TECCCertificateSigned::Store requires.
    Signed.Store(out.subspan<OffSigned, TECCCertificateSigned::Size>());
    put_bytes(out, OffSignature, Signature);
    // CRC is written as held, not recomputed. For the content to pass ContentIsValid, CRC must
    // equal EccContentCRC(content) at store time.
    put_u32(out, OffCRC, CRC);
}

std::array<std::uint8_t, TECCCertificateContent::Size> TECCCertificateContent::Bytes() const
{
    return bytes_of(*this);
}

TECCCertificateContent TECCCertificateContent::Load(std::span<const std::uint8_t, Size> in)
{
    TECCCertificateContent record;
    record.Version = get_u16(in, OffVersion);
    record.Signed = TECCCertificateSigned::Load(in.subspan<OffSigned, TECCCertificateSigned::Size>());
    get_bytes(in, OffSignature, record.Signature);
    record.CRC = get_u32(in, OffCRC);
    return record;
}

void TECCSignatureCertifiedContent::Store(std::span<std::uint8_t, Size> out) const
{
    put_u16(out, OffVersion, Version);
    put_u16(out, OffDate, Date);
    put_bytes(out, OffAuthoritySerial, AuthoritySerial);
    put_bytes(out, OffAuthorityIssuer, AuthorityIssuer);
    put_bytes(out, OffSignature, Signature);
}

std::array<std::uint8_t, TECCSignatureCertifiedContent::Size> TECCSignatureCertifiedContent::Bytes() const
{
    return bytes_of(*this);
}

TECCSignatureCertifiedContent TECCSignatureCertifiedContent::Load(std::span<const std::uint8_t, Size> in)
{
    TECCSignatureCertifiedContent record;
    record.Version = get_u16(in, OffVersion);
    record.Date = get_u16(in, OffDate);
    get_bytes(in, OffAuthoritySerial, record.AuthoritySerial);
    get_bytes(in, OffAuthorityIssuer, record.AuthorityIssuer);
    get_bytes(in, OffSignature, record.Signature);
    return record;
}

std::uint32_t EccContentChecksum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t h = 0;
    // Each byte is XORed in, then the value is multiplied with unsigned wraparound modulo 2^32.
    // The single byte {1} gives 16777619, and empty input gives 0.
    for (const std::uint8_t b : bytes)
        h = (h ^ b) * 16777619u;
    return h;
}

std::uint32_t EccContentCRC(const TECCCertificateContent& content)
{
    const auto bytes = content.Bytes();
    // The checksum covers the first OffCRC = 169 bytes (version, signed part and signature) and
    // never the CRC field itself.
    return EccContentChecksum(std::span(bytes).first<TECCCertificateContent::OffCRC>());
}

std::string EccIdText(const TECCCertificateID& id)
{
    // An all-zero serial gives the empty text, not 32 zeros.
    return EccIsAbsent(id) ? std::string() : hex_text(id);
}

bool EccIssuerFromText(std::string_view text, TECCCertificateIssuer& issuer)
{
    // The issuer is zero-filled first, so a short packed text leaves trailing zeros. Empty text
    // leaves the issuer absent.
    issuer.fill(0);
    const std::vector<std::uint8_t> packed = BaudotPack(text);
    std::copy_n(packed.begin(), std::min(packed.size(), issuer.size()), issuer.begin());
    // If the text packs to 20 bytes, the first 16 are kept and true is returned.
    return packed.size() > issuer.size();
}

std::string EccIssuerText(const TECCCertificateIssuer& issuer)
{
    if (EccIsAbsent(issuer)) return {};
    std::string text = BaudotUnpack(issuer);
    // When unpacking yields no text, as it can for a random issuer, the hex form is returned so
    // the issuer still has printable text.
    return text.empty() ? hex_text(issuer) : text;
}

} // namespace mkw
