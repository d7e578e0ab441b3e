// ECIES decryption of outside input. The first byte chooses the path:
// - even: the rest is a whole message, decrypted with a fixed key (the corpus holds valid messages for it);
// - odd: the rest is the content behind a matching MAC (byte 1 the algorithm, byte 2 the metadata form, bytes 3 to
//   6 the declared plain size), so decompression, the metadata form and the size checks are reached.
// Decryption must never raise, and every failure must leave the output empty.
#include "crypto/digest.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_random.hpp"
#include "crypto/ecies_kdf.hpp"
#include "crypto/p256.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

const std::string kKdfSalt = "fuzz-kdf";
const std::string kMacSalt = "fuzz-mac";

// A key that is the same on every run: made from a counter-driven random source.
const mkw::TECCCertificateSecret& Key()
{
    static const mkw::TECCCertificateSecret key = [] {
        uint64_t counter = 0;
        mkw::ScopedEccRandomSource fixed([&counter](std::span<uint8_t> out) {
            for (size_t i = 0; i < out.size(); i += 32) {
                ++counter;
                const mkw::Sha256Digest d = mkw::Sha256(&counter, sizeof counter);
                std::memcpy(out.data() + i, d.data(), std::min<size_t>(32, out.size() - i));
            }
            return true;
        });
        return mkw::TECCCertificateSecret::CreateNew(nullptr, "fuzz@example.org", 0, 0, false);
    }();
    return key;
}

struct Channel {
    mkw::TECCPublicKey ephemeral{};
    uint8_t aesKey[32];
    uint8_t macKey[32];
};

const Channel& Fixed()
{
    static const Channel channel = [] {
        Channel c;
        mkw::TECCPrivateKey priv{};
        std::array<uint8_t, 32> secret{};
        if (!mkw::ecc_make_key(c.ephemeral, priv) ||
            !mkw::ecdh_shared_secret(Key().Content().Signed.PublicKey, priv, secret) ||
            !mkw::EciesDerive(secret.data(), kKdfSalt, mkw::kEciesKdfDefaultSalt, 3, c.aesKey) ||
            !mkw::EciesDerive(secret.data(), kMacSalt, mkw::kEciesMacDefaultSalt, 3, c.macKey)) {
            __builtin_trap();
        }
        return c;
    }();
    return channel;
}

void Decrypt(const mkw::Bytes& message)
{
    mkw::Bytes plain;
    mkw::TECCSignatureCertifiedContent signature;
    std::string meta;
    double when = 0;
    const mkw::TECCDecrypt result = Key().Decrypt(message, plain, &signature, &meta, &when, kKdfSalt, 3, kMacSalt, 3);
    const bool ok = result == mkw::TECCDecrypt::ecdDecrypted || result == mkw::TECCDecrypt::ecdDecryptedWithSignature;
    if (!ok && !plain.empty()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        Decrypt(mkw::Bytes(data + 1, data + size));
        return 0;
    }
    if (size < 7) return 0;
    const uint8_t algo = static_cast<uint8_t>(data[1] % 16 + 1);
    const bool meta = (data[2] & 1) != 0;
    mkw::EciesHeader h;
    std::memcpy(h.Magic.data(), meta ? mkw::kEciesMagicMetaData : mkw::kEciesMagicPlain, 16);
    h.RecipientIssuer = Key().Content().Signed.Issuer;
    h.RecipientSerial = Key().Content().Signed.Serial;
    std::memcpy(&h.PlainSize, data + 3, 4);
    h.Algorithm = algo;
    h.EphemeralKey = Fixed().ephemeral;
    h.SignatureContent.fill(0xFF);
    const mkw::EciesAlgoInfo info = mkw::EciesAlgoInfoOf(static_cast<mkw::TECIESAlgo>(algo));
    mkw::Bytes message(mkw::kEciesHeaderSize);
    if (!mkw::AesEncryptPadded(info.mode, Fixed().aesKey, info.keySize, data + 7, size - 7, message)) return 0;
    const mkw::Sha256Digest mac = mkw::HmacSha256(Fixed().macKey, 32, message.data() + mkw::kEciesHeaderSize,
                                                  message.size() - mkw::kEciesHeaderSize);
    std::memcpy(h.Mac.data(), mac.data(), 32);
    h.Write(message.data());
    h.HeaderCrc = mkw::EciesHeaderComputeCrc(message.data());
    h.Write(message.data());
    Decrypt(message);
    return 0;
}
