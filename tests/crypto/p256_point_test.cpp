// Point arithmetic: the ladder, the fixed-base comb and the verification sum agree with each other and the peer.
#include "crypto/p256_point.hpp"
#include "p256_openssl_peer.hpp"

#include <gtest/gtest.h>
#include <random>

namespace mkw {
namespace {

// n - k, used for scalars just below the group order.
P256Num minus_n(std::uint64_t k)
{
    P256Num r;
    p256_sub(r, kP256Order, P256Num{k, 0, 0, 0});
    return r;
}

// Covers small scalars, values just below n and 2^255, plus random ones with the top bit cleared
// so they stay below n. The ladder, run with and without z, and the comb must each match the
// peer's compressed key.
TEST(P256Point, LadderAndCombAgreeWithThePeer)
{
    std::mt19937_64 rng(21);
    std::vector<P256Num> scalars = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {15, 0, 0, 0}, {16, 0, 0, 0},
                                    minus_n(1),   minus_n(2),   minus_n(3),   minus_n(16),   {0, 0, 0, 1ull << 63}};
    for (int i = 0; i < 40; ++i) {
        P256Num k = {rng(), rng(), rng(), rng() >> 1};
        scalars.push_back(k);
    }
    // An arbitrary value passed as the ladder's optional third argument; the output must not
    // change with it.
    const P256Num z = {0x1234, 0x5678, 0x9ABC, 0x0DEF};
    for (const auto& k : scalars) {
        TECCPrivateKey bytes;
        p256_words_to_bytes(k, bytes);
        SCOPED_TRACE(test::to_hex(bytes));
        // Dereferencing is safe here because no scalar in the list is zero, so the peer always
        // returns a key.
        const TECCPublicKey expected = *test::peer_public_key(bytes);
        TECCPublicKey ladder, ladder_z, comb;
        p256_compress(p256_scalar_mult(kP256Generator, k), ladder);
        p256_compress(p256_scalar_mult(kP256Generator, k, &z), ladder_z);
        p256_compress(p256_scalar_mult_base(k), comb);
        EXPECT_EQ(ladder, expected);
        EXPECT_EQ(ladder_z, expected);
        EXPECT_EQ(comb, expected);
        EXPECT_TRUE(p256_on_curve(p256_scalar_mult_base(k)));
    }
}

TEST(P256Point, VerificationSumHandlesDoublingAndInfinity)
{
    // Equal addends force the sum through its doubling case.
    const P256Point twice = p256_double_scalar_mult_public({1, 0, 0, 0}, {1, 0, 0, 0}, kP256Generator); // G + G
    EXPECT_EQ(twice.x, p256_scalar_mult_base({2, 0, 0, 0}).x);
    // 1·G + (n-1)·G = n·G must give the point at infinity.
    const P256Point none = p256_double_scalar_mult_public({1, 0, 0, 0}, minus_n(1), kP256Generator); // G - G
    EXPECT_TRUE(p256_point_is_zero(none));
    const P256Point q = p256_scalar_mult_base({7, 0, 0, 0});
    // The expected result is 3·G + 5·(7·G) = 38·G, compared by x alone.
    const P256Point sum = p256_double_scalar_mult_public({3, 0, 0, 0}, {5, 0, 0, 0}, q); // 3 G + 35 G
    EXPECT_EQ(sum.x, p256_scalar_mult_base({38, 0, 0, 0}).x);
    EXPECT_TRUE(p256_point_is_zero(p256_double_scalar_mult_public({}, {}, q)));
}

TEST(P256Point, OnCurveCheck)
{
    EXPECT_TRUE(p256_on_curve(kP256Generator));
    P256Point off = kP256Generator;
    off.y[0] ^= 1;
    EXPECT_FALSE(p256_on_curve(off));
    // A point whose x equals the prime itself must be rejected.
    EXPECT_FALSE(p256_on_curve(P256Point{kP256Prime, kP256Gy}));
}

} // namespace
} // namespace mkw
