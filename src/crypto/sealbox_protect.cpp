/*
 * Builds Seal Box envelopes in Certificate mode or PIN mode. Each stream form makes and checks a
 * header with NewHeader and obtains a content key: either random and wrapped once per certificate,
 * or derived from the PIN with a fresh salt. It then hands over to WriteEnvelope, which derives
 * the header and body keys, writes prefix, tag and check, and streams the sealed body. Every
 * refusal is an EECCException raised through Refuse, so a stream form can stop after writing part
 * of an envelope. The file forms run the stream forms through OverFiles, which writes into an
 * AtomicOutputFile, commits it only after the stream form returned, and turns file errors into
 * messages.
 */
#include "crypto/sealbox_protect.hpp"

#include "crypto/atomic_output_file.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/certificate_usability.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecc_random.hpp"
#include "crypto/sealbox_body.hpp"
#include "crypto/sealbox_keys.hpp"

#include "json/unicode.hpp"
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>

namespace mkw {

namespace {

[[noreturn]] void Refuse(const std::string& why)
{
    // Every refusal in this file passes through here, so all messages share one prefix, for
    // example "SealBox.Protect: empty PIN".
    throw EECCException("SealBox.Protect: " + why);
}

SealboxHeader NewHeader(SealboxMode mode, const std::string& fileName, const std::string& marking)
{
    // Name and marking are checked before any random bytes or PIN derivation are spent.
    if (!SealboxNameIsValid(fileName)) Refuse("invalid file name");
    // size() counts bytes, not characters, so a marking of exactly kSealboxMaxMarking bytes passes
    // and one more byte is refused.
    if (marking.size() > kSealboxMaxMarking) Refuse("marking too long");
    SealboxHeader header;
    header.Mode = mode;
    header.FileName = fileName;
    header.Marking = marking;
    return header;
}

bool SameIssuerAndSerial(const TECCCertificate& a, const TECCCertificate& b)
{
    // Only issuer and serial are compared, not the whole certificate; the caller compares
    // Content() afterwards to tell a repeat from a clash.
    return a.Signed().Issuer == b.Signed().Issuer && a.Signed().Serial == b.Signed().Serial;
}

void FillRandom(uint8_t* out, size_t size)
{
    // A failed random source raises, so a key or salt is never used while it still holds its
    // earlier bytes.
    if (!ecc_random_bytes(std::span<uint8_t>(out, size))) Refuse("no random bytes");
}

// The header with its tag and check, then the body, all under keys derived from the content key.
void WriteEnvelope(std::istream& plain, std::ostream& envelope, SealboxHeader& header, const uint8_t* contentKey)
{
    // Both the header key and the body key come from this one content key, so whoever recovers the
    // content key can check the header and open the body.
    SealboxKeys keys;
    SealboxDeriveKeys(contentKey, keys);
    const Bytes prefix = SealboxHeaderPrefix(header);
    // The order is fixed: the tag is computed over the finished prefix, and the check is computed
    // over the prefix and the tag, so both are stored on the header before anything is written.
    header.Tag = SealboxHeaderTag(keys.Header.data(), prefix);
    header.Check = SealboxHeaderCheck(prefix, header.Tag);
    envelope.write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
    envelope.write(reinterpret_cast<const char*>(header.Tag.data()), static_cast<std::streamsize>(header.Tag.size()));
    envelope.write(reinterpret_cast<const char*>(header.Check.data()),
                   static_cast<std::streamsize>(header.Check.size()));
    // Streams keep their exception mask clear, so a failed write only sets flags; one test after
    // the three writes catches a failure in any of them.
    if (!envelope) Refuse("the envelope cannot be written");
    // The body is given header.Check, which is why the check must exist before this call.
    SealboxSealBody(plain, envelope, keys.Body.data(), header.Check);
}

// Says why the envelope file could not be written, when the file says so.
void RefuseWhenWritingFailed(const AtomicOutputFile& envelope, const std::filesystem::path& envelopeFile)
{
    // A full disk is tested first so that it gets its own message. If neither test applies, the
    // function returns without raising and the caller decides what to throw.
    if (envelope.DiskFull()) Refuse("the disk is full, " + envelopeFile.string() + " cannot be written");
    if (envelope.Error() != 0) Refuse(envelopeFile.string() + " cannot be written: " + std::strerror(envelope.Error()));
}

// Runs a stream form over files. The envelope goes to a temporary file that replaces envelopeFile only once it is
// complete, so a failure leaves whatever stood there before.
void OverFiles(const std::filesystem::path& plainFile, const std::filesystem::path& envelopeFile,
               const std::function<void(std::istream&, std::ostream&)>& protect)
{
    // The error_code form makes a missing envelope file, the usual case, come out as false instead
    // of an exception.
    std::error_code ec;
    // The plain file is never replaced by its own envelope.
    if (std::filesystem::equivalent(plainFile, envelopeFile, ec)) Refuse("the envelope would replace the plain file");
    // The file is opened in binary mode so its bytes reach the envelope unchanged on every
    // platform.
    std::ifstream plain(plainFile, std::ios::binary);
    if (!plain.is_open()) Refuse("the plain file cannot be read");
    // The temporary output is created only after the plain file opened, so an unreadable input
    // leaves nothing behind.
    AtomicOutputFile envelope(envelopeFile);
    try {
        protect(plain, envelope.Stream());
    } catch (const EECCException&) {
        RefuseWhenWritingFailed(envelope, envelopeFile);
        throw;
    }
    // A failed commit gets the file's own reason when there is one, and a generic message
    // otherwise.
    if (!envelope.Commit()) {
        RefuseWhenWritingFailed(envelope, envelopeFile);
        Refuse("the envelope cannot be written");
    }
}

} // namespace

void SealboxProtectWithCertificates(std::istream& plain, std::ostream& envelope, const std::string& fileName,
                                    const std::string& marking, const std::vector<TECCCertificate>& holders)
{
    SealboxHeader header = NewHeader(SealboxMode::Certificate, fileName, marking);
    SecretArray<kSealboxKeySize> contentKey;
    FillRandom(contentKey.data(), contentKey.size());
    // The loop works by index so that the holders before i can be searched for a repeat.
    for (std::size_t i = 0; i < holders.size(); ++i) {
        const TECCCertificate& holder = holders[i];
        // Usability is checked for every entry, repeats included, before duplicates are
        // considered.
        if (CheckCertificateUsability(holder.Content()) != CertificateUsability::Usable)
            Refuse("a certificate cannot be used");
        // A stanza names its holder by issuer and serial, both public: a second certificate under the same names is
        // the same one again, or one that would take the first one's place.
        const auto earlier = std::find_if(holders.begin(), holders.begin() + static_cast<std::ptrdiff_t>(i),
                                          [&](const TECCCertificate& h) { return SameIssuerAndSerial(h, holder); });
        // find_if returns holders.begin()+i when no earlier entry matches. Example: with holders
        // A, B, A2, where A2 shares A's issuer and serial, at i=2 this points at A. An identical
        // A2 is skipped and adds no stanza; a different A2 raises.
        if (earlier != holders.begin() + static_cast<std::ptrdiff_t>(i)) {
            if (earlier->Content() == holder.Content()) continue;
            Refuse("two certificates with the same issuer and serial");
        }
        // The limit is tested before encrypting and counts only stanzas actually added, so exactly
        // kSealboxMaxStanzas distinct certificates pass.
        if (header.Stanzas.size() == kSealboxMaxStanzas) Refuse("too many certificates");
        const Bytes message =
            holder.Encrypt(contentKey.data(), contentKey.size(), nullptr, 0, kWrapperKdfSalt, kWrapperKdfRounds,
                           kWrapperMacSalt, kWrapperMacRounds, TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CFB);
        // The copy below fills a fixed-size stanza.Message without a bounds check, so the message
        // length must match exactly.
        if (message.size() != kSealboxStanzaSize) Refuse("unexpected key stanza");
        SealboxStanza& stanza = header.Stanzas.emplace_back();
        std::copy(message.begin(), message.end(), stanza.Message.begin());
    }
    // This is reached with no stanzas only when holders is empty, since the first certificate
    // always either gets a stanza or raises.
    if (header.Stanzas.empty()) Refuse("no certificate");
    // contentKey is a SecretArray, so it is zero-filled when this function ends, whether it
    // returns or raises.
    WriteEnvelope(plain, envelope, header, contentKey.data());
}

void SealboxProtectWithCertificates(const std::filesystem::path& plainFile, const std::filesystem::path& envelopeFile,
                                    const std::string& fileName, const std::string& marking,
                                    const std::vector<TECCCertificate>& holders)
{
    OverFiles(plainFile, envelopeFile, [&](std::istream& plain, std::ostream& envelope) {
        SealboxProtectWithCertificates(plain, envelope, fileName, marking, holders);
    });
}

void SealboxProtectWithPin(std::istream& plain, std::ostream& envelope, const std::string& fileName,
                           const std::string& marking, const std::string& pin, const SealboxScryptCost& cost)
{
    SealboxHeader header = NewHeader(SealboxMode::Pin, fileName, marking);
    // These PIN checks come after NewHeader, so a bad file name is reported before a bad PIN.
    if (pin.empty()) Refuse("empty PIN");
    if (!json::is_valid_utf8(pin)) Refuse("the PIN is not UTF-8");
    // The cost is stored only after readers are known to accept it.
    if (!SealboxCostIsAccepted(cost)) Refuse("unsupported PIN cost");
    header.Cost = cost;
    // A fresh salt for each envelope means the same PIN gives a different content key every time.
    FillRandom(header.Salt.data(), header.Salt.size());
    SecretArray<kSealboxKeySize> contentKey;
    if (!SealboxPinKey(pin, header.Salt, header.Cost, contentKey.data())) Refuse("PIN derivation failed");
    WriteEnvelope(plain, envelope, header, contentKey.data());
}

void SealboxProtectWithPin(const std::filesystem::path& plainFile, const std::filesystem::path& envelopeFile,
                           const std::string& fileName, const std::string& marking, const std::string& pin,
                           const SealboxScryptCost& cost)
{
    // The lambda captures by reference; this is valid because OverFiles calls it before this
    // function returns.
    OverFiles(plainFile, envelopeFile, [&](std::istream& plain, std::ostream& envelope) {
        SealboxProtectWithPin(plain, envelope, fileName, marking, pin, cost);
    });
}

} // namespace mkw
