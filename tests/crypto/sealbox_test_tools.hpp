#pragma once

// Helpers of the Seal Box tests: three certificate holders, envelopes made and opened in memory, and the offsets of
// an envelope's fields for tampering with them.

#include "cert_test_tools.hpp"
#include "crypto/digest.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecies_header.hpp"
#include "crypto/load_store_le.hpp"
#include "crypto/sealbox_keys.hpp"
#include "crypto/sealbox_open.hpp"
#include "crypto/sealbox_protect.hpp"

#include <openssl/evp.h>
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

// The envelope with another recorded file name, its size and check written to match, as a hostile writer would.
inline std::string WithName(const std::string& envelope, const SealboxLayout& at, const std::string& name)
{
    std::string changed = envelope;
    const size_t oldSize = at.markingSize - at.name;
    changed.replace(at.name, oldSize, name);
    changed[18] = static_cast<char>(name.size() & 0xFF);
    changed[19] = static_cast<char>(name.size() >> 8);
    SealboxLayout moved = at;
    moved.check = at.check + name.size() - oldSize;
    return WithRecomputedCheck(changed, moved);
}

// Stanza i of a Certificate envelope changed by `change` on its ECIES header, with the stanza's header checksum and
// the envelope's check written to match: a stanza a reader must judge by its form alone.
template <class Change>
std::string WithStanzaHeader(const std::string& envelope, const SealboxLayout& at, size_t i, Change change)
{
    std::string changed = envelope;
    auto* stanza = reinterpret_cast<uint8_t*>(changed.data() + at.fields + 2 + i * kSealboxStanzaSize);
    EciesHeader header = EciesHeader::Read(stanza);
    change(header);
    header.Write(stanza);
    Store32Le(stanza + 224, EciesHeaderComputeCrc(stanza));
    return WithRecomputedCheck(changed, at);
}

// One AES-256-GCM chunk as the format seals it, made with OpenSSL directly.
inline std::string SealedChunk(const uint8_t* bodyKey, const Sha256Digest& check, uint64_t index, bool final,
                               const std::string& plain)
{
    uint8_t nonce[12] = {};
    Store64Le(nonce, index);
    nonce[11] = final ? 1 : 0;
    std::string out(plain.size() + kSealboxChunkTagSize, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int size = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, bodyKey, nonce);
    EVP_EncryptUpdate(ctx, nullptr, &size, check.data(), static_cast<int>(check.size()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<uint8_t*>(out.data()), &size,
                      reinterpret_cast<const uint8_t*>(plain.data()), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<uint8_t*>(out.data()) + plain.size(), &size);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kSealboxChunkTagSize, out.data() + plain.size());
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// A PIN envelope's header with a body that seals the first `full` chunks of plain as not final and then an empty
// final chunk: every tag authenticates, but a writer ends such a content with its last full chunk marked final.
inline std::string WithEmptyFinalChunk(const std::string& envelope, const SealboxLayout& at, const std::string& plain,
                                       size_t full, const std::string& pin = kPin)
{
    const SealboxHeader header = HeaderOf(envelope);
    SecretArray<kSealboxKeySize> contentKey;
    EXPECT_TRUE(SealboxPinKey(pin, header.Salt, header.Cost, contentKey.data()));
    SealboxKeys keys;
    SealboxDeriveKeys(contentKey.data(), keys);
    std::string out = envelope.substr(0, at.body);
    for (size_t i = 0; i < full; ++i)
        out += SealedChunk(keys.Body.data(), header.Check, i, false,
                           plain.substr(i * kSealboxChunkSize, kSealboxChunkSize));
    return out + SealedChunk(keys.Body.data(), header.Check, full, true, "");
}

} // namespace test
} // namespace mkw
