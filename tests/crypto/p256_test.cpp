// The P-256 primitives against OpenSSL's libcrypto, published vectors and the refusal paths.
#include "crypto/ecc_random.hpp"
#include "crypto/p256.hpp"
#include "crypto/p256_point.hpp"
#include "p256_openssl_peer.hpp"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <random>

namespace mkw {
namespace {

using test::from_hex;
using test::hex_array;
using test::to_hex;

// Big-endian hex of the group order n and the field prime p. They serve as out-of-range inputs
// and, through scalar_minus, as the base for scalars just below n.
const std::string kOrderHex = "FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551";
const std::string kPrimeHex = "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF";

// A scalar given big-endian, as the random source must deliver it (the little-endian encoding).
std::array<std::uint8_t, 32> as_draw(const std::array<std::uint8_t, 32>& big_endian)
{
    // The random source is expected to fill its buffer little-endian, so the big-endian test value
    // is reversed. For example, a scalar whose last byte is 01 arrives with 01 in out[0], and the
    // library reads back the same number.
    std::array<std::uint8_t, 32> out;
    std::reverse_copy(big_endian.begin(), big_endian.end(), out.begin());
    return out;
}

// Hands out the given draws in order, then fails; counts what was asked.
struct ScriptedDraws {
    // Draws are consumed from the front, one per request, in the order the test lists them.
    std::deque<std::array<std::uint8_t, 32>> draws;
    // This counts every request, including ones that fail. Tests use it to check how many draws a
    // function makes before it succeeds or gives up.
    int asked = 0;
    EccRandomSource source()
    {
        // The lambda captures this, so the ScriptedDraws object must outlive any
        // ScopedEccRandomSource that holds the returned source.
        return [this](std::span<std::uint8_t> out) {
            ++asked;
            // Any request that is not exactly 32 bytes fails, as does a request on an empty queue.
            // A request of another size therefore shows up as a failed draw, not as a partial
            // copy.
            if (draws.empty() || out.size() != 32) return false;
            std::copy(draws.front().begin(), draws.front().end(), out.begin());
            draws.pop_front();
            return true;
        };
    }
};

// Subtracts a small k from a 32-byte big-endian number, working from the last byte with a borrow.
// For ...51 minus 1, the last byte becomes 50 and k becomes 0, so the loop stops. With k = 0 the
// value comes back unchanged.
TECCPrivateKey scalar_minus(const std::string& hex, unsigned k)
{
    auto bytes = hex_array<32>(hex);
    for (int i = 31; i >= 0 && k != 0; --i) {
        const unsigned v = bytes[i];
        // The low byte of k is subtracted here and wraps modulo 256. For v = 0x00 and k = 1, the
        // byte becomes 0xFF. The next line then carries 1 into the next byte, because v < 1.
        bytes[i] = static_cast<std::uint8_t>(v - (k & 0xFF));
        // The remaining high bytes of k, plus the borrow, move one byte to the left. The loop ends
        // as soon as nothing is left to subtract.
        k = (k >> 8) + (v < (k & 0xFF) ? 1u : 0u);
    }
    return bytes;
}

// Keys are big-endian, so a small value goes in the last byte and all other bytes stay zero.
TECCPrivateKey small_scalar(std::uint8_t value)
{
    TECCPrivateKey d{};
    d[31] = value;
    return d;
}

// Fills all 32 bytes from the seeded generator. The seed makes each test's keys repeat from run to
// run.
TECCPrivateKey random_scalar(std::mt19937_64& rng)
{
    TECCPrivateKey d;
    for (auto& b : d)
        b = static_cast<std::uint8_t>(rng());
    // With the top bit clear the value is below 2^255, which is below n. Every result is therefore
    // a valid private key without a rejection loop.
    d[0] &= 0x7F; // below n
    // Setting the lowest bit makes the scalar odd and so never zero.
    d[31] |= 1;   // not 0
    return d;
}

// Unlike scalars, digests are left unrestricted, so they may be at or above n.
std::array<std::uint8_t, 32> random_digest(std::mt19937_64& rng)
{
    std::array<std::uint8_t, 32> digest;
    for (auto& b : digest)
        b = static_cast<std::uint8_t>(rng());
    return digest;
}

TEST(P256, KeysAgreeWithThePeer)
{
    // Uses the default random source. Each generated key must carry a compressed prefix of 2 or 3,
    // must be nonzero, and must match the public key the peer derives from the same private key.
    for (int i = 0; i < 300; ++i) {
        TECCPublicKey pub;
        TECCPrivateKey priv;
        ASSERT_TRUE(ecc_make_key(pub, priv));
        ASSERT_TRUE(pub[0] == 2 || pub[0] == 3);
        ASSERT_NE(priv, TECCPrivateKey{});
        const auto expected = test::peer_public_key(priv);
        ASSERT_TRUE(expected);
        ASSERT_EQ(to_hex(pub), to_hex(*expected)) << "private key " << to_hex(priv);
    }
}

TEST(P256, EcdhAgreesBothWaysWithThePeer)
{
    std::mt19937_64 rng(7);
    for (int i = 0; i < 300; ++i) {
        // Both ECDH directions must give the same secret, and that secret must equal the one the
        // peer computes.
        const TECCPrivateKey d1 = random_scalar(rng), d2 = random_scalar(rng);
        const auto q1 = test::peer_public_key(d1), q2 = test::peer_public_key(d2);
        std::array<std::uint8_t, 32> s12, s21;
        ASSERT_TRUE(ecdh_shared_secret(*q2, d1, s12));
        ASSERT_TRUE(ecdh_shared_secret(*q1, d2, s21));
        ASSERT_EQ(to_hex(s12), to_hex(s21));
        ASSERT_EQ(to_hex(s12), to_hex(*test::peer_ecdh(*q2, d1)));
    }
}

TEST(P256, SignaturesCrossVerifyWithThePeer)
{
    std::mt19937_64 rng(11);
    for (int i = 0; i < 300; ++i) {
        const TECCPrivateKey d = random_scalar(rng);
        const TECCPublicKey q = *test::peer_public_key(d);
        const auto digest = random_digest(rng);
        TECCSignature ours;
        // Checks signatures in both directions. Ours must pass the peer's verifier and our own,
        // and the peer's signature must pass ours.
        ASSERT_TRUE(ecdsa_sign(d, digest, ours));
        ASSERT_TRUE(test::peer_verify(q, digest, ours));
        ASSERT_TRUE(ecdsa_verify(q, digest, ours));
        const TECCSignature theirs = test::peer_sign(d, digest);
        ASSERT_TRUE(ecdsa_verify(q, digest, theirs));
    }
}

TEST(P256, EdgeScalarsAgreeWithThePeer)
{
    const std::vector<TECCPrivateKey> scalars = {
        small_scalar(1),
        small_scalar(2),
        small_scalar(3),
        small_scalar(4),
        scalar_minus(kOrderHex, 1),
        scalar_minus(kOrderHex, 2),
        scalar_minus(kOrderHex, 3),
        scalar_minus(kOrderHex, 4),
        hex_array<32>("8000000000000000000000000000000000000000000000000000000000000000"),
        hex_array<32>("7FFFFFFF800000007FFFFFFFFFFFFFFFDE737D56D38BCF4279DCE5617E3192A8"), // (n - 1) / 2
        hex_array<32>("7FFFFFFF800000007FFFFFFFFFFFFFFFDE737D56D38BCF4279DCE5617E3192A9"), // (n + 1) / 2
        hex_array<32>("00000000FFFFFFFF00000000000000004319055258E8617B0C46353D039CDAAF"), // 2^256 - n
    };
    // Seeds the generator that gives the fixed partner key and the digests used for the nonce
    // checks.
    std::mt19937_64 rng(3);
    const TECCPrivateKey other = random_scalar(rng);
    const TECCPublicKey other_public = *test::peer_public_key(other);
    for (const auto& d : scalars) {
        SCOPED_TRACE(to_hex(d));
        // A single draw of d is scripted, so ecc_make_key must accept it on the first try and
        // return exactly d as the private key, without reducing or changing it.
        ScriptedDraws draws{{as_draw(d)}};
        {
            ScopedEccRandomSource fixed(draws.source());
            TECCPublicKey pub;
            TECCPrivateKey priv;
            ASSERT_TRUE(ecc_make_key(pub, priv));
            EXPECT_EQ(to_hex(priv), to_hex(d));
            EXPECT_EQ(to_hex(pub), to_hex(*test::peer_public_key(d)));
        }
        // Runs after the scripted block has closed, so this ECDH call runs outside the scripted
        // draws.
        std::array<std::uint8_t, 32> secret;
        ASSERT_TRUE(ecdh_shared_secret(other_public, d, secret));
        EXPECT_EQ(to_hex(secret), to_hex(*test::peer_ecdh(other_public, d)));

        // The same value as the nonce of a signature.
        const auto digest = random_digest(rng);
        // A second scripted draw feeds d as the nonce. Every edge scalar must then also yield a
        // signature the peer accepts.
        ScriptedDraws nonce{{as_draw(d)}};
        TECCSignature signature;
        {
            ScopedEccRandomSource fixed(nonce.source());
            ASSERT_TRUE(ecdsa_sign(other, digest, signature));
        }
        EXPECT_TRUE(test::peer_verify(other_public, digest, signature));
    }
}

TEST(P256, Rfc6979VectorsWithTheirNonces)
{
    const TECCPrivateKey d = hex_array<32>("C9A33FD42F18C48941B41A0696DA0F935378B36705BD3DBEF819BBB771F86744");
    const TECCPublicKey q = *test::peer_public_key(d);
    // substr(2) drops the prefix byte, which only encodes the parity of y, so only the x
    // coordinate is compared with the published value.
    EXPECT_EQ(to_hex(q).substr(2), "60FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6");
    struct Case {
        std::string message, k, r, s;
    };
    // Each case pairs a message with the published nonce k and the expected r and s. Scripting k
    // as the one draw makes the signature deterministic, so it must match r||s byte for byte.
    const Case cases[] = {
        {"sample", "A6E3C57DD01ABE90086538398355DD4C3B17AA873382B0F24D6129493D8AAD60",
         "EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716",
         "F7CB1C942D657C41D436C7A1B6E29F65F3E900DBB9AFF4064DC4AB2F843ACDA8"},
        {"test", "D16B6AE827F17175E040871A1C7EC3500192C4C92677336EC2537ACAEE0008E0",
         "F1ABB023518351CD71D881567B1EA663ED3EFCF6C5132B354F28D3B0B7D38367",
         "019F4113742A2B14BD25926B49C649155F267E60D3814B4C0CC84250E46F0083"},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> message(c.message.begin(), c.message.end());
        // The library signs a digest, so each message is hashed with SHA-256 first.
        const auto digest = test::sha256(message);
        ScriptedDraws nonce{{as_draw(hex_array<32>(c.k))}};
        ScopedEccRandomSource fixed(nonce.source());
        TECCSignature signature;
        ASSERT_TRUE(ecdsa_sign(d, digest, signature));
        EXPECT_EQ(to_hex(signature), c.r + c.s) << c.message;
        EXPECT_TRUE(ecdsa_verify(q, digest, signature));
    }
}

TEST(P256, ScalarsOfZeroOrAtLeastNAreDrawnAgain)
{
    const auto valid = hex_array<32>("C9A33FD42F18C48941B41A0696DA0F935378B36705BD3DBEF819BBB771F86744");
    // Three unusable draws come first: n, zero (the value-initialized {}), and 2^256 - 1. These
    // are followed by a valid scalar. Only the fourth draw may be taken.
    ScriptedDraws draws{
        {as_draw(hex_array<32>(kOrderHex)), {}, as_draw(hex_array<32>(std::string(64, 'F'))), as_draw(valid)}};
    ScopedEccRandomSource fixed(draws.source());
    TECCPublicKey pub;
    TECCPrivateKey priv;
    ASSERT_TRUE(ecc_make_key(pub, priv));
    // Four requests means each unusable draw was discarded and a new one asked for, rather than
    // reduced modulo n.
    EXPECT_EQ(draws.asked, 4);
    EXPECT_EQ(to_hex(priv), to_hex(valid)); // drawn again, not reduced
}

TEST(P256, SixteenUnusableDrawsFailWithoutOutput)
{
    ScriptedDraws draws;
    // Twenty draws of n are queued, more than the limit. Reaching asked == 16 with draws left over
    // shows the function stops at 16 unusable values, not because the queue ran out.
    for (int i = 0; i < 20; ++i)
        draws.draws.push_back(as_draw(hex_array<32>(kOrderHex)));
    ScopedEccRandomSource fixed(draws.source());
    TECCPublicKey pub{};
    TECCPrivateKey priv{};
    // Outputs are pre-filled with marker bytes. Sample bytes still holding the markers after the
    // failure show that no partial key was written.
    pub.fill(0xAA);
    priv.fill(0xBB);
    EXPECT_FALSE(ecc_make_key(pub, priv));
    EXPECT_EQ(draws.asked, 16);
    EXPECT_EQ(pub[5], 0xAA);
    EXPECT_EQ(priv[5], 0xBB);

    // Four unused n draws remain in the queue, so the signer sees those four and then twelve of
    // the zeros. All sixteen nonces are unusable.
    draws.asked = 0;
    for (int i = 0; i < 16; ++i)
        draws.draws.push_back({}); // zero nonces
    TECCSignature signature;
    signature.fill(0xCC);
    // Only the first byte is 1; the rest is zero-initialized.
    const std::array<std::uint8_t, 32> digest{1};
    EXPECT_FALSE(ecdsa_sign(small_scalar(5), digest, signature));
    EXPECT_EQ(draws.asked, 16);
    EXPECT_EQ(signature[9], 0xCC);
}

TEST(P256, RandomSourceFailurePropagates)
{
    // The queue is empty, so every draw fails.
    ScriptedDraws none;
    ScopedEccRandomSource failing(none.source());
    TECCPublicKey pub{};
    TECCPrivateKey priv{};
    EXPECT_FALSE(ecc_make_key(pub, priv));
    // priv started zeroed, so this checks that a failing draw leaves it zero.
    EXPECT_EQ(priv, TECCPrivateKey{});
    TECCSignature signature{};
    const std::array<std::uint8_t, 32> digest{1};
    EXPECT_FALSE(ecdsa_sign(small_scalar(5), digest, signature));
    EXPECT_EQ(signature, TECCSignature{});
    std::array<std::uint8_t, 32> secret;
    // The secret is pre-filled with 0x55, and the expectation below shows ECDH clears it to zero
    // on failure.
    secret.fill(0x55);
    // The public key comes from a valid scalar, so the only cause of failure is the random source.
    EXPECT_FALSE(ecdh_shared_secret(*test::peer_public_key(small_scalar(9)), small_scalar(5), secret));
    EXPECT_EQ(secret, (std::array<std::uint8_t, 32>{}));
    // Three requests over three calls means no call retried a failed draw, as they do with
    // unusable values up to the limit of 16.
    EXPECT_EQ(none.asked, 3);
}

TEST(P256, PrivateKeysOfZeroOrAtLeastNAreRefused)
{
    const TECCPublicKey q = *test::peer_public_key(small_scalar(9));
    const std::array<std::uint8_t, 32> digest{1};
    // Tries zero, n and 2^256 - 1 in turn. Each is refused by both ECDH and signing, with the
    // secret cleared to zero rather than left at its fill value.
    for (const auto& d : {TECCPrivateKey{}, hex_array<32>(kOrderHex), hex_array<32>(std::string(64, 'F'))}) {
        std::array<std::uint8_t, 32> secret;
        secret.fill(0x55);
        EXPECT_FALSE(ecdh_shared_secret(q, d, secret));
        EXPECT_EQ(secret, (std::array<std::uint8_t, 32>{}));
        TECCSignature signature{};
        EXPECT_FALSE(ecdsa_sign(d, digest, signature));
    }
}

TEST(P256, ExtremeDigestsAgreeWithThePeer)
{
    std::mt19937_64 rng(5);
    const TECCPrivateKey d = random_scalar(rng);
    const TECCPublicKey q = *test::peer_public_key(d);
    // The digests are all ones, n, n - 1 and zero. Digests at or above n must be reduced the same
    // way the peer reduces them, or cross-verification would fail.
    for (const auto& digest : {hex_array<32>(std::string(64, 'F')), hex_array<32>(kOrderHex),
                               scalar_minus(kOrderHex, 1), std::array<std::uint8_t, 32>{}}) {
        SCOPED_TRACE(to_hex(digest));
        TECCSignature ours;
        ASSERT_TRUE(ecdsa_sign(d, digest, ours));
        EXPECT_TRUE(test::peer_verify(q, digest, ours));
        EXPECT_TRUE(ecdsa_verify(q, digest, test::peer_sign(d, digest)));
    }
}

TEST(P256, VerificationRefusesOutOfRangeAndAlteredSignatures)
{
    std::mt19937_64 rng(13);
    const TECCPrivateKey d = random_scalar(rng);
    const TECCPublicKey q = *test::peer_public_key(d);
    const auto digest = random_digest(rng);
    TECCSignature first, second;
    ASSERT_TRUE(ecdsa_sign(d, digest, first));
    ASSERT_TRUE(ecdsa_sign(d, digest, second));
    // With the default source, two signatures of the same digest must differ, since each draws its
    // own nonce.
    EXPECT_NE(first, second); // a fresh nonce each time
    EXPECT_TRUE(ecdsa_verify(q, digest, second));

    const auto n = hex_array<32>(kOrderHex);
    // Subtracting 0 returns the input unchanged, giving 2^256 - 1.
    const auto above_n = scalar_minus(std::string(64, 'F'), 0);
    for (const auto& bad : {std::array<std::uint8_t, 32>{}, n, above_n}) {
        // Offset 0 replaces r, and offset 32 replaces s. Each of the three values is refused in
        // either half, by us and by the peer.
        for (const int half : {0, 32}) {
            TECCSignature altered = first;
            std::copy(bad.begin(), bad.end(), altered.begin() + half);
            EXPECT_FALSE(ecdsa_verify(q, digest, altered));
            EXPECT_FALSE(test::peer_verify(q, digest, altered));
        }
    }
    for (std::size_t i = 0; i < 64; ++i) {
        TECCSignature altered = first;
        // Flips one bit per byte, with the bit position cycling through 0 to 7 as i grows. Every
        // byte of r and s is altered once.
        altered[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
        EXPECT_FALSE(ecdsa_verify(q, digest, altered)) << "signature byte " << i;
    }
    for (std::size_t i = 0; i < 32; ++i) {
        auto altered = digest;
        // Flipping the top bit of each digest byte must make the unchanged signature fail.
        altered[i] ^= 0x80;
        EXPECT_FALSE(ecdsa_verify(q, altered, first)) << "digest byte " << i;
    }
}

TEST(P256, InvalidPublicKeysAreRefusedLikeThePeerDoes)
{
    std::mt19937_64 rng(17);
    const TECCPrivateKey d = random_scalar(rng);
    const TECCPublicKey valid = *test::peer_public_key(d);
    std::vector<TECCPublicKey> invalid;
    // An x equal to p is outside the field even though it fits in 32 bytes.
    TECCPublicKey key = hex_array<33>("02" + kPrimeHex); // x = p
    invalid.push_back(key);
    invalid.push_back(hex_array<33>("03" + std::string(64, 'F'))); // x > p
    // An x with no square root of x^3 - 3x + b.
    invalid.push_back(hex_array<33>("020000000000000000000000000000000000000000000000000000000000000001"));
    // Every prefix other than 2 or 3 is refused on an otherwise valid key. This includes 0x04,
    // which does not fit a 33-byte form.
    key = valid;
    for (const std::uint8_t prefix : {0x00, 0x01, 0x04, 0x05, 0x06, 0x07, 0x82, 0xFF}) {
        key[0] = prefix;
        invalid.push_back(key);
    }
    const std::array<std::uint8_t, 32> digest{3};
    TECCSignature signature;
    ASSERT_TRUE(ecdsa_sign(d, digest, signature));
    for (const auto& bad : invalid) {
        SCOPED_TRACE(to_hex(bad));
        // The peer's refusal establishes independently that each key is invalid. Our
        // decompression, ECDH and verification must all refuse it too.
        EXPECT_FALSE(test::peer_accepts_point(bad));
        EXPECT_FALSE(p256_decompress(bad));
        std::array<std::uint8_t, 32> secret;
        EXPECT_FALSE(ecdh_shared_secret(bad, d, secret));
        EXPECT_FALSE(ecdsa_verify(bad, digest, signature));
    }
}

TEST(P256, PointsWithXZeroWork)
{
    // x = 0 lies on the curve (b is a square); both such points must multiply correctly.
    std::mt19937_64 rng(19);
    for (const std::uint8_t prefix : {0x02, 0x03}) {
        // Prefix 2 and prefix 3 select the two square roots of b as y, with x zero.
        TECCPublicKey q{};
        q[0] = prefix;
        ASSERT_TRUE(test::peer_accepts_point(q));
        // Includes 1, 2 and n - 1, so the results cover the point itself, its double, and its
        // negation.
        for (const auto& d : {random_scalar(rng), small_scalar(1), small_scalar(2), scalar_minus(kOrderHex, 1)}) {
            std::array<std::uint8_t, 32> secret;
            ASSERT_TRUE(ecdh_shared_secret(q, d, secret));
            EXPECT_EQ(to_hex(secret), to_hex(*test::peer_ecdh(q, d))) << to_hex(d);
        }
    }
}

TEST(P256, DecompressionRestoresTheGeneratedPoint)
{
    TECCPublicKey pub;
    TECCPrivateKey priv;
    ASSERT_TRUE(ecc_make_key(pub, priv));
    const auto point = p256_decompress(pub);
    ASSERT_TRUE(point);
    TECCPublicKey again;
    // Compressing the decompressed point must reproduce the original 33 bytes.
    p256_compress(*point, again);
    EXPECT_EQ(again, pub);
    TECCPublicKey flipped = pub;
    // Toggling bit 0 turns prefix 2 into 3 or 3 into 2, which selects the other root for y.
    flipped[0] ^= 1;
    const auto other = p256_decompress(flipped);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->x, point->x);
    P256Num sum;
    p256_add_mod(sum, other->y, point->y, kP256Prime);
    EXPECT_EQ(sum, P256Num{}); // y and p - y
}

} // namespace
} // namespace mkw
