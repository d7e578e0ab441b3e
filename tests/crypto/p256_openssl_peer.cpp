// The peer uses the EC_KEY interface on purpose: it is the plainest route to raw scalars and points.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "p256_openssl_peer.hpp"

#include <memory>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/obj_mac.h>
#include <openssl/sha.h>
#include <stdexcept>

namespace mkw::test {
namespace {

// One deleter is overloaded for each OpenSSL type, so Owned<T> always calls the matching free
// function.
struct Free {
    void operator()(EC_GROUP* p) const { EC_GROUP_free(p); }
    void operator()(EC_POINT* p) const { EC_POINT_free(p); }
    void operator()(EC_KEY* p) const { EC_KEY_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
    void operator()(BN_CTX* p) const { BN_CTX_free(p); }
    void operator()(ECDSA_SIG* p) const { ECDSA_SIG_free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

// Built on first use and shared by every helper for the life of the process.
const EC_GROUP* group()
{
    static const Owned<EC_GROUP> g(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    return g.get();
}

// Reads big-endian bytes of any length; no range check against the order is made here.
Owned<BIGNUM> bn(std::span<const std::uint8_t> bytes)
{
    return Owned<BIGNUM>(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

// Returns null whenever oct2point rejects the encoding. That covers bytes that do not name a point
// on the curve.
Owned<EC_POINT> decode(std::span<const std::uint8_t> encoded)
{
    Owned<EC_POINT> point(EC_POINT_new(group()));
    if (EC_POINT_oct2point(group(), point.get(), encoded.data(), encoded.size(), nullptr) != 1) return nullptr;
    return point;
}

// Computes Q = d·G and stores both d and Q, giving ECDSA_do_sign a complete key. Returns null if
// any step fails.
Owned<EC_KEY> key_with_private(const TECCPrivateKey& privateKey)
{
    Owned<EC_KEY> key(EC_KEY_new_by_curve_name(NID_X9_62_prime256v1));
    const auto d = bn(privateKey);
    Owned<EC_POINT> q(EC_POINT_new(group()));
    if (EC_POINT_mul(group(), q.get(), d.get(), nullptr, nullptr, nullptr) != 1) return nullptr;
    if (EC_KEY_set_private_key(key.get(), d.get()) != 1 || EC_KEY_set_public_key(key.get(), q.get()) != 1)
        return nullptr;
    return key;
}

} // namespace

// Returns nullopt if the multiplication fails or the encoding is not exactly 33 bytes. A zero
// scalar gives the point at infinity, whose encoding is shorter.
std::optional<TECCPublicKey> peer_public_key(const TECCPrivateKey& privateKey)
{
    const auto d = bn(privateKey);
    Owned<EC_POINT> q(EC_POINT_new(group()));
    if (EC_POINT_mul(group(), q.get(), d.get(), nullptr, nullptr, nullptr) != 1) return std::nullopt;
    TECCPublicKey out{};
    if (EC_POINT_point2oct(group(), q.get(), POINT_CONVERSION_COMPRESSED, out.data(), out.size(), nullptr) != 33)
        return std::nullopt;
    return out;
}

// Multiplies the decoded point by d, rejects a result at infinity, and returns x padded to 32
// big-endian bytes.
std::optional<std::array<std::uint8_t, 32>> peer_ecdh(const TECCPublicKey& publicKey, const TECCPrivateKey& privateKey)
{
    const auto q = decode(publicKey);
    if (!q) return std::nullopt;
    const auto d = bn(privateKey);
    Owned<EC_POINT> r(EC_POINT_new(group()));
    if (EC_POINT_mul(group(), r.get(), nullptr, q.get(), d.get(), nullptr) != 1) return std::nullopt;
    if (EC_POINT_is_at_infinity(group(), r.get())) return std::nullopt;
    Owned<BIGNUM> x(BN_new());
    if (EC_POINT_get_affine_coordinates(group(), r.get(), x.get(), nullptr, nullptr) != 1) return std::nullopt;
    std::array<std::uint8_t, 32> out{};
    BN_bn2binpad(x.get(), out.data(), 32);
    return out;
}

bool peer_accepts_point(std::span<const std::uint8_t> encoded)
{
    return decode(encoded) != nullptr;
}

// ECDSA_do_sign draws a fresh nonce, so two calls on the same digest give different signatures.
// Compare them only through verification.
TECCSignature peer_sign(const TECCPrivateKey& privateKey, std::span<const std::uint8_t, 32> digest)
{
    const auto key = key_with_private(privateKey);
    if (!key) throw std::runtime_error("peer refused the private key");
    const Owned<ECDSA_SIG> sig(ECDSA_do_sign(digest.data(), 32, key.get()));
    if (!sig) throw std::runtime_error("peer could not sign");
    TECCSignature out{};
    BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), out.data(), 32);
    BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), out.data() + 32, 32);
    return out;
}

bool peer_verify(const TECCPublicKey& publicKey, std::span<const std::uint8_t, 32> digest,
                 const TECCSignature& signature)
{
    const auto q = decode(publicKey);
    if (!q) return false;
    Owned<EC_KEY> key(EC_KEY_new_by_curve_name(NID_X9_62_prime256v1));
    if (EC_KEY_set_public_key(key.get(), q.get()) != 1) return false;
    Owned<ECDSA_SIG> sig(ECDSA_SIG_new());
    // r is the first 32 bytes and s the last 32. ECDSA_SIG_set0 takes ownership of both, hence
    // release().
    ECDSA_SIG_set0(sig.get(), bn(std::span(signature).first(32)).release(),
                   bn(std::span(signature).subspan(32)).release());
    return ECDSA_do_verify(digest.data(), 32, sig.get(), key.get()) == 1;
}

// Reads two characters at a time and drops a trailing odd character. std::stoi throws when a pair
// has no hex digit to parse.
std::vector<std::uint8_t> from_hex(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string to_hex(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// One-shot SHA-256 over the whole span.
std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> data)
{
    std::array<std::uint8_t, 32> out{};
    SHA256(data.data(), data.size(), out.data());
    return out;
}

} // namespace mkw::test
