/*
 * Key generation, ECDH, and ECDSA signing and verification over P-256, built on the scalar and
 * point helpers. Secret scalars come from draw_scalar, which rejects out-of-range draws instead of
 * reducing them. Key generation and signing retry up to kAttempts times and stop at once when the
 * random source fails. Secret scalars and intermediates are wiped with p256_cleanse before each
 * function returns, on success and on failure. Verification works on public inputs only.
 */
#include "crypto/p256.hpp"

#include "crypto/ecc_random.hpp"
#include "crypto/p256_point.hpp"

#include <initializer_list>

namespace mkw {
namespace {

// The most draws or signing attempts made before giving up with false.
constexpr int kAttempts = 16;

// A scalar in [1, n - 1]; the mask is all ones when the value qualifies.
std::uint64_t valid_scalar_mask(const P256Num& k)
{
    // Both masks are all ones or zero, so the AND is all ones only for a nonzero value below n.
    return ~p256_is_zero_mask(k) & p256_less_mask(k, kP256Order);
}

enum class Draw { Usable, Unusable, Failed };

// One draw of a secret scalar; values of 0 or at least n are drawn again by the caller instead of being reduced,
// so every scalar in [1, n - 1] is equally likely.
Draw draw_scalar(P256Num& k)
{
    std::array<std::uint8_t, 32> bytes;
    if (!ecc_fill_random(bytes)) return Draw::Failed;
    // The random bytes are read as little-endian words and wiped at once.
    k = p256_le_bytes_to_words(bytes);
    p256_cleanse(bytes.data(), bytes.size());
    return valid_scalar_mask(k) ? Draw::Usable : Draw::Unusable;
}

} // namespace

bool ecc_make_key(TECCPublicKey& publicKey, TECCPrivateKey& privateKey)
{
    P256Num d{};
    bool made = false;
    for (int attempt = 0; attempt < kAttempts && !made; ++attempt) {
        const Draw draw = draw_scalar(d);
        if (draw == Draw::Failed) break;
        if (draw == Draw::Unusable) continue;
        P256Point q = p256_scalar_mult_base(d);
        // The point at infinity cannot be compressed, so a new scalar is drawn.
        if (p256_point_is_zero(q)) continue;
        p256_compress(q, publicKey);
        // The outputs are written only here, which is why a false return leaves them untouched.
        p256_words_to_bytes(d, privateKey);
        made = true;
    }
    p256_cleanse(&d, sizeof d);
    return made;
}

bool ecdh_shared_secret(const TECCPublicKey& publicKey, const TECCPrivateKey& privateKey,
                        std::span<std::uint8_t, 32> secret)
{
    // Zeroing the secret first makes every false return leave it zero-filled.
    p256_cleanse(secret.data(), secret.size());
    const auto point = p256_decompress(publicKey);
    if (!point) return false;
    P256Num d = p256_bytes_to_words(privateKey);
    bool done = false;
    std::array<std::uint8_t, 32> bytes;
    if (valid_scalar_mask(d) && ecc_fill_random(bytes)) {
        // Random projective coordinates: any Z in [1, p - 1] gives the same product.
        P256Num z = p256_le_bytes_to_words(bytes), reduced;
        // Since 2^256 < 2p, one conditional subtraction brings z into [0, p - 1]. A borrow means z
        // < p, so z is kept; otherwise z - p is used.
        const std::uint64_t borrow = p256_sub(reduced, z, kP256Prime);
        p256_select(z, 0 - borrow, z, reduced);
        // A z of 0, which arises from a draw equal to p, is replaced by 1, keeping Z in [1, p -
        // 1].
        p256_select(z, p256_is_zero_mask(z), P256Num{1, 0, 0, 0}, z);
        P256Point r = p256_scalar_mult(*point, d, &z);
        if (!p256_point_is_zero(r)) {
            p256_words_to_bytes(r.x, secret);
            done = true;
        }
        p256_cleanse(&z, sizeof z);
        p256_cleanse(&reduced, sizeof reduced);
        p256_cleanse(&r, sizeof r);
    }
    p256_cleanse(bytes.data(), bytes.size());
    p256_cleanse(&d, sizeof d);
    return done;
}

bool ecdsa_sign(const TECCPrivateKey& privateKey, std::span<const std::uint8_t, 32> digest, TECCSignature& signature)
{
    P256Num d = p256_bytes_to_words(privateKey);
    if (!valid_scalar_mask(d)) {
        p256_cleanse(&d, sizeof d);
        return false;
    }
    P256Num e;
    // The digest is below 2^256 < 2n, so one conditional subtraction reduces it modulo n.
    p256_reduce_once_n(e, p256_bytes_to_words(digest));
    P256Num k{}, kinv{}, r{}, s{};
    bool made = false;
    for (int attempt = 0; attempt < kAttempts && !made; ++attempt) {
        const Draw draw = draw_scalar(k);
        if (draw == Draw::Failed) break;
        if (draw == Draw::Unusable) continue;
        P256Point point = p256_scalar_mult_base(k);
        p256_reduce_once_n(r, point.x);
        p256_cleanse(&point, sizeof point);
        // r = 0 is not a valid signature part, so a new nonce is drawn.
        if (p256_is_zero_mask(r)) continue;
        p256_inverse_mod_n(kinv, k);
        p256_mul_mod_n(s, r, d);
        // These steps give s = (r d + e) / k mod n.
        p256_add_mod(s, s, e, kP256Order);
        p256_mul_mod_n(s, s, kinv);
        if (p256_is_zero_mask(s)) continue;
        p256_words_to_bytes(r, std::span<std::uint8_t, 32>(signature.data(), 32));
        p256_words_to_bytes(s, std::span<std::uint8_t, 32>(signature.data() + 32, 32));
        made = true;
    }
    for (P256Num* secret : {&d, &e, &k, &kinv, &r, &s})
        p256_cleanse(secret, sizeof *secret);
    return made;
}

bool ecdsa_verify(const TECCPublicKey& publicKey, std::span<const std::uint8_t, 32> digest,
                  const TECCSignature& signature)
{
    const auto q = p256_decompress(publicKey);
    if (!q) return false;
    const P256Num r = p256_bytes_to_words(std::span<const std::uint8_t, 32>(signature.data(), 32));
    const P256Num s = p256_bytes_to_words(std::span<const std::uint8_t, 32>(signature.data() + 32, 32));
    // r and s must each lie in [1, n - 1], which also keeps s invertible.
    if (!valid_scalar_mask(r) || !valid_scalar_mask(s)) return false;
    P256Num e, w, u1, u2;
    p256_reduce_once_n(e, p256_bytes_to_words(digest));
    p256_inverse_mod_n(w, s);
    p256_mul_mod_n(u1, e, w);
    p256_mul_mod_n(u2, r, w);
    // The sum is u1 G + u2 Q.
    const P256Point sum = p256_double_scalar_mult_public(u1, u2, *q);
    if (p256_point_is_zero(sum)) return false;
    P256Num x;
    p256_reduce_once_n(x, sum.x);
    // The signature holds when the x coordinate of the sum, reduced modulo n, equals r.
    return x == r;
}

} // namespace mkw
