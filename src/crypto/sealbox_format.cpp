#include "crypto/sealbox_format.hpp"

#include "crypto/cert_wrapper.hpp"
#include "crypto/ecies_header.hpp"
#include "crypto/load_store_le.hpp"

#include "json/unicode.hpp"
#include <algorithm>
#include <bit>
#include <cstring>

namespace mkw {

namespace {

// The key derivation of PIN mode; the only one of version 1.
constexpr uint8_t kKdfScrypt = 1;
// Offsets of the recipient's issuer and serial in an ECIES message header.
constexpr size_t kEciesIssuerOffset = 16;
constexpr size_t kEciesSerialOffset = 32;
// What a stanza's ECIES message holds: the 32-byte content key, AES-256-CFB without compression.
constexpr uint32_t kStanzaPlainSize = 32;
constexpr uint8_t kStanzaAlgorithm = static_cast<uint8_t>(TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CFB);
// A file that begins with almost the magic is a damaged envelope rather than another kind of file: one with the
// magic's first ten bytes ("MkwSealBox"), or with the whole magic but at most a few bits.
constexpr size_t kMagicNameSize = 10;
constexpr int kNearMagicBits = 8;

void Append(Bytes& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void AppendLe16(Bytes& out, uint16_t value)
{
    uint8_t b[2];
    Store16Le(b, value);
    Append(out, b, 2);
}

void AppendLe32(Bytes& out, uint32_t value)
{
    uint8_t b[4];
    Store32Le(b, value);
    Append(out, b, 4);
}

// Reads the header's fields in order and keeps every byte it read, so that the check can be computed over them.
class HeaderInput {
public:
    explicit HeaderInput(std::istream& in) : in_(in) {}

    // Reads exactly size bytes; false when the stream ends first or fails.
    bool Read(void* out, size_t size)
    {
        in_.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
        const auto got = static_cast<size_t>(in_.gcount());
        Append(seen_, out, got);
        return got == size && !in_.bad();
    }
    bool Read8(uint8_t& value) { return Read(&value, 1); }
    bool Read16(uint16_t& value)
    {
        uint8_t b[2];
        if (!Read(b, 2)) return false;
        value = Load16Le(b);
        return true;
    }
    bool Read32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Read(b, 4)) return false;
        value = Load32Le(b);
        return true;
    }
    bool ReadText(std::string& text, size_t size)
    {
        text.resize(size);
        return Read(text.data(), size);
    }

    // A stream that stopped short because it failed, not because it ended.
    bool Failed() const { return in_.bad(); }
    const Bytes& Seen() const { return seen_; }

private:
    std::istream& in_;
    Bytes seen_;
};

SealboxResult Refusal(const HeaderInput& input)
{
    return input.Failed() ? SealboxResult::IoError : SealboxResult::Damaged;
}

// A stanza in the one form a writer makes: a valid ECIES header in the plain form, for a 32-byte plain text,
// algorithm 1, no file time, no signature, and a one-time key in compressed form.
bool StanzaIsCanonical(const SealboxStanza& stanza)
{
    const EciesHeader h = EciesHeader::Read(stanza.Message.data());
    return EciesHeaderMagicIndex(h) == 0 && EciesHeaderIsValid(h) && h.PlainSize == kStanzaPlainSize &&
           h.FileTime == 0 && h.Algorithm == kStanzaAlgorithm && (h.EphemeralKey[0] == 2 || h.EphemeralKey[0] == 3) &&
           std::all_of(h.SignatureContent.begin(), h.SignatureContent.end(), [](uint8_t b) { return b == 0xFF; });
}

// The first bytes of a file that is not an envelope; Damaged when they come close to the magic.
SealboxResult NotTheMagic(const uint8_t* first, size_t size)
{
    if (size >= kMagicNameSize && std::memcmp(first, kSealboxMagic, kMagicNameSize) == 0) return SealboxResult::Damaged;
    if (size < sizeof kSealboxMagic) return SealboxResult::NotAnEnvelope;
    int bits = 0;
    for (size_t i = 0; i < sizeof kSealboxMagic; ++i)
        bits += std::popcount(static_cast<uint8_t>(first[i] ^ kSealboxMagic[i]));
    return bits <= kNearMagicBits ? SealboxResult::Damaged : SealboxResult::NotAnEnvelope;
}

SealboxResult ReadCertificateFields(HeaderInput& input, SealboxHeader& header)
{
    uint16_t count = 0;
    if (!input.Read16(count)) return Refusal(input);
    if (count == 0 || count > kSealboxMaxStanzas) return SealboxResult::Damaged;
    header.Stanzas.resize(count);
    for (SealboxStanza& stanza : header.Stanzas) {
        if (!input.Read(stanza.Message.data(), stanza.Message.size())) return Refusal(input);
        if (!StanzaIsCanonical(stanza)) return SealboxResult::Damaged;
    }
    // One stanza per certificate: a second one for the same holder is not what a writer makes.
    for (const SealboxStanza& stanza : header.Stanzas) {
        if (header.FindStanza(stanza.Issuer(), stanza.Serial()) != &stanza) return SealboxResult::Damaged;
    }
    return SealboxResult::Ok;
}

SealboxResult ReadPinFields(HeaderInput& input, SealboxHeader& header)
{
    uint8_t kdf = 0;
    if (!input.Read8(kdf) || !input.Read8(header.Cost.LogN) || !input.Read8(header.Cost.R) ||
        !input.Read8(header.Cost.P)) {
        return Refusal(input);
    }
    if (kdf != kKdfScrypt || !SealboxCostIsAccepted(header.Cost)) return SealboxResult::Damaged;
    if (!input.Read(header.Salt.data(), header.Salt.size())) return Refusal(input);
    return SealboxResult::Ok;
}

} // namespace

const char* SealboxMethodName(SealboxMode mode)
{
    return mode == SealboxMode::Pin ? "SessionKeyConfidential" : "ECC";
}

bool SealboxNameIsValid(const std::string& fileName)
{
    return fileName.size() <= kSealboxMaxFileName && IsPlainFileName(fileName) && json::is_valid_utf8(fileName);
}

bool SealboxCostIsAccepted(const SealboxScryptCost& cost)
{
    return cost.LogN >= 10 && cost.LogN <= 18 && cost.R >= 1 && cost.R <= 8 && cost.P >= 1 && cost.P <= 4;
}

TECCCertificateIssuer SealboxStanza::Issuer() const
{
    TECCCertificateIssuer issuer;
    std::memcpy(issuer.data(), Message.data() + kEciesIssuerOffset, issuer.size());
    return issuer;
}

TECCCertificateID SealboxStanza::Serial() const
{
    TECCCertificateID serial;
    std::memcpy(serial.data(), Message.data() + kEciesSerialOffset, serial.size());
    return serial;
}

const SealboxStanza* SealboxHeader::FindStanza(const TECCCertificateIssuer& issuer,
                                               const TECCCertificateID& serial) const
{
    const auto found = std::find_if(Stanzas.begin(), Stanzas.end(), [&](const SealboxStanza& stanza) {
        return stanza.Issuer() == issuer && stanza.Serial() == serial;
    });
    return found == Stanzas.end() ? nullptr : &*found;
}

Bytes SealboxHeaderPrefix(const SealboxHeader& header)
{
    Bytes out;
    Append(out, kSealboxMagic, sizeof kSealboxMagic);
    out.push_back(header.Version);
    out.push_back(static_cast<uint8_t>(header.Mode));
    AppendLe16(out, static_cast<uint16_t>(header.FileName.size()));
    Append(out, header.FileName.data(), header.FileName.size());
    AppendLe32(out, static_cast<uint32_t>(header.Marking.size()));
    Append(out, header.Marking.data(), header.Marking.size());
    if (header.Mode == SealboxMode::Certificate) {
        AppendLe16(out, static_cast<uint16_t>(header.Stanzas.size()));
        for (const SealboxStanza& stanza : header.Stanzas)
            Append(out, stanza.Message.data(), stanza.Message.size());
    } else {
        const uint8_t kdf[4] = {kKdfScrypt, header.Cost.LogN, header.Cost.R, header.Cost.P};
        Append(out, kdf, sizeof kdf);
        Append(out, header.Salt.data(), header.Salt.size());
    }
    return out;
}

SealboxResult SealboxReadHeader(std::istream& envelope, SealboxHeader& header)
{
    HeaderInput input(envelope);
    uint8_t magic[sizeof kSealboxMagic];
    if (!input.Read(magic, sizeof magic)) {
        return input.Failed() ? SealboxResult::IoError : NotTheMagic(magic, input.Seen().size());
    }
    if (std::memcmp(magic, kSealboxMagic, sizeof magic) != 0) return NotTheMagic(magic, sizeof magic);
    if (!input.Read8(header.Version)) return Refusal(input);
    if (header.Version != kSealboxVersion) return SealboxResult::UnsupportedVersion;

    uint8_t mode = 0;
    uint16_t nameSize = 0;
    if (!input.Read8(mode) || !input.Read16(nameSize)) return Refusal(input);
    if (mode != static_cast<uint8_t>(SealboxMode::Certificate) && mode != static_cast<uint8_t>(SealboxMode::Pin)) {
        return SealboxResult::Damaged;
    }
    header.Mode = static_cast<SealboxMode>(mode);
    if (nameSize > kSealboxMaxFileName) return SealboxResult::Damaged;
    if (!input.ReadText(header.FileName, nameSize)) return Refusal(input);
    // The name becomes a file name again when the envelope is opened: it may not lead out of a folder, and it has
    // one encoding only (an overlong form of "." would be read as a dot by a lenient reader).
    if (!SealboxNameIsValid(header.FileName)) return SealboxResult::Damaged;

    uint32_t markingSize = 0;
    if (!input.Read32(markingSize)) return Refusal(input);
    if (markingSize > kSealboxMaxMarking) return SealboxResult::Damaged;
    if (!input.ReadText(header.Marking, markingSize)) return Refusal(input);

    header.Stanzas.clear();
    const SealboxResult fields =
        header.Mode == SealboxMode::Certificate ? ReadCertificateFields(input, header) : ReadPinFields(input, header);
    if (fields != SealboxResult::Ok) return fields;

    if (!input.Read(header.Tag.data(), header.Tag.size())) return Refusal(input);
    const Sha256Digest check = Sha256(input.Seen().data(), input.Seen().size());
    if (!input.Read(header.Check.data(), header.Check.size())) return Refusal(input);
    return check == header.Check ? SealboxResult::Ok : SealboxResult::Damaged;
}

} // namespace mkw
