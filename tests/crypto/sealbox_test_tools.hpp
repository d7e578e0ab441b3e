#pragma once

// Helpers of the Seal Box tests: three certificate holders, envelopes made and opened in memory, and the offsets of
// an envelope's fields for tampering with them.

#include "cert_test_tools.hpp"
#include "crypto/digest.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/sealbox_open.hpp"
#include "crypto/sealbox_protect.hpp"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace mkw {

inline std::ostream& operator<<(std::ostream& out, SealboxResult result)
{
    static const char* const names[] = {
        "Ok", "NotAnEnvelope", "UnsupportedVersion", "Damaged", "WrongKey", "ForSomeoneElse", "IoError"};
    return out << names[static_cast<int>(result)];
}

namespace test {

// A cheap PIN derivation for tests that open many envelopes; the production cost has tests of its own.
inline constexpr SealboxScryptCost kCheapCost{10, 1, 1};
inline const std::string kPin = "5ecret-PIN";
inline const std::string kFileName = "Bericht M\xC3\xA4rz.docx";
inline const std::string kMarking = R"({"type":"Normal","x-class":"CONF","x-rel":["AA","BB"],"app":"Word"})";

// Alice and Bob hold certificates an envelope is made for; Carol is a third user.
struct SealboxHolders {
    TECCCertificateSecret alice = TECCCertificateSecret::CreateNew(nullptr, "alice@example.org", 0, 0, true);
    TECCCertificateSecret bob = TECCCertificateSecret::CreateNew(nullptr, "bob@example.org", 0, 0, true);
    TECCCertificateSecret carol = TECCCertificateSecret::CreateNew(nullptr, "carol@example.org", 0, 0, true);

    // The public certificates of Alice and Bob, as the add-in loads them from ".public" files.
    std::vector<TECCCertificate> publicOnes() const
    {
        return {TECCCertificate::CreateFrom(alice.Content()), TECCCertificate::CreateFrom(bob.Content())};
    }
};

inline std::string StringOf(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

inline std::string ProtectForHolders(const std::string& plain, const std::vector<TECCCertificate>& holders,
                                     const std::string& marking = kMarking)
{
    std::istringstream in(plain);
    std::ostringstream out;
    SealboxProtectWithCertificates(in, out, kFileName, marking, holders);
    return out.str();
}

inline std::string ProtectWithPin(const std::string& plain, const std::string& pin = kPin,
                                  const SealboxScryptCost& cost = kCheapCost)
{
    std::istringstream in(plain);
    std::ostringstream out;
    SealboxProtectWithPin(in, out, kFileName, kMarking, pin, cost);
    return out.str();
}

// Opens with a certificate key or a PIN; plain receives the output.
template <class Key> SealboxResult OpenWith(const std::string& envelope, const Key& key, std::string* plain = nullptr)
{
    std::istringstream in(envelope);
    std::ostringstream out;
    const SealboxResult result = SealboxOpen(in, out, key);
    if (plain != nullptr) *plain = out.str();
    return result;
}

inline SealboxHeader HeaderOf(const std::string& envelope)
{
    std::istringstream in(envelope);
    SealboxHeader header;
    EXPECT_EQ(SealboxReadHeader(in, header), SealboxResult::Ok);
    return header;
}

// Where an envelope's fields begin.
struct SealboxLayout {
    size_t name = 20, markingSize, marking, fields, tag, check, body;

    explicit SealboxLayout(const SealboxHeader& h)
        : markingSize(name + h.FileName.size()), marking(markingSize + 4), fields(marking + h.Marking.size()),
          tag(fields + (h.Mode == SealboxMode::Certificate ? 2 + h.Stanzas.size() * kSealboxStanzaSize : 36)),
          check(tag + 32), body(check + 32)
    {
    }
    size_t chunk(size_t index) const { return body + index * (kSealboxChunkSize + kSealboxChunkTagSize); }
};

// Writes the check that matches the bytes before it, as someone who changed the header on purpose would.
inline std::string WithRecomputedCheck(std::string envelope, const SealboxLayout& at)
{
    const Sha256Digest check = Sha256(envelope.data(), at.check);
    envelope.replace(at.check, check.size(), reinterpret_cast<const char*>(check.data()), check.size());
    return envelope;
}

inline std::string Flipped(std::string bytes, size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

} // namespace test
} // namespace mkw
