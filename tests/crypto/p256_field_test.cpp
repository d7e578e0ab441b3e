// Field and scalar arithmetic against OpenSSL's BIGNUM as the oracle.
#include "crypto/p256_field.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/bn.h>
#include <random>
#include <vector>

namespace mkw {
namespace {

// Deleter that lets unique_ptr own BIGNUMs, so each oracle value is freed when it goes out of
// scope.
struct BnFree {
    void operator()(BIGNUM* p) const { BN_free(p); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// Scratch context that the BN_mod_* calls need; one is made per test and freed with it.
struct Ctx {
    BN_CTX* ctx = BN_CTX_new();
    ~Ctx() { BN_CTX_free(ctx); }
};

// Goes through the 32-byte big-endian form, since BN_bin2bn reads bytes most significant first.
Bn bn(const P256Num& a)
{
    std::array<std::uint8_t, 32> bytes;
    p256_words_to_bytes(a, bytes);
    return Bn(BN_bin2bn(bytes.data(), 32, nullptr));
}

// Word 0 is least significant, and byte i of word w lands at index 63 - (8w + i). For example, {1,
// 0, ...} puts 1 at bytes[63], which gives the BIGNUM 1.
Bn bn_wide(const P256Wide& a)
{
    std::array<std::uint8_t, 64> bytes;
    for (int w = 0; w < 8; ++w)
        for (int i = 0; i < 8; ++i)
            bytes[63 - (8 * w + i)] = static_cast<std::uint8_t>(a[w] >> (8 * i));
    return Bn(BN_bin2bn(bytes.data(), 64, nullptr));
}

// BN_bn2binpad returns -1 when the value needs more than 32 bytes, so the check flags any oracle
// result wider than 256 bits.
P256Num num(const BIGNUM* b)
{
    std::array<std::uint8_t, 32> bytes;
    EXPECT_EQ(BN_bn2binpad(b, bytes.data(), 32), 32);
    return p256_bytes_to_words(bytes);
}

// Plain 256-bit subtraction with no modulus; callers pass small k, so m - k does not borrow.
P256Num minus(const P256Num& a, std::uint64_t k)
{
    P256Num r;
    p256_sub(r, a, P256Num{k, 0, 0, 0});
    return r;
}

// Edge values and random ones below the modulus.
std::vector<P256Num> operands(const P256Num& m, std::mt19937_64& rng, int random_count)
{
    // The edge values are 0, 1, 2, m-1, m-2, 2^255, 2^128-1 and 2^128.
    std::vector<P256Num> out = {{0, 0, 0, 0},         {1, 0, 0, 0},    {2, 0, 0, 0},
                                minus(m, 1),          minus(m, 2),     {0, 0, 0, 0x8000000000000000ull},
                                {~0ull, ~0ull, 0, 0}, {0, 0, ~0ull, 0}};
    for (int i = 0; i < random_count; ++i) {
        P256Num a = {rng(), rng(), rng(), rng()};
        // Halving the top word leaves it below 2^63, so the value is below 2^255 and under both
        // moduli.
        if (!p256_less_mask(a, m)) a[3] >>= 1;
        out.push_back(a);
    }
    return out;
}

// Each pair goes into Montgomery form, is multiplied and comes back out; the result must equal a·b
// mod p. Squaring is also checked against multiplying a value by itself.
TEST(P256Field, MontgomeryProductsModP)
{
    std::mt19937_64 rng(1);
    Ctx c;
    const Bn p = bn(kP256Prime);
    const auto values = operands(kP256Prime, rng, 60);
    for (const auto& a : values) {
        for (const auto& b : values) {
            P256Num am, bm, rm, r, sq;
            p256_to_mont_p(am, a);
            p256_to_mont_p(bm, b);
            p256_mont_mul_p(rm, am, bm);
            p256_from_mont_p(r, rm);
            Bn expected(BN_new());
            BN_mod_mul(expected.get(), bn(a).get(), bn(b).get(), p.get(), c.ctx);
            ASSERT_EQ(r, num(expected.get()));
            p256_mont_square_p(sq, am);
            p256_mont_mul_p(rm, am, am);
            ASSERT_EQ(sq, rm);
        }
    }
}

TEST(P256Field, ReductionOfWideValues)
{
    // Any value below p 2^256 reduces to value / 2^256 mod p, including the largest.
    std::mt19937_64 rng(2);
    Ctx c;
    const Bn p = bn(kP256Prime);
    Bn r_inverse(BN_new()), two256(BN_new());
    BN_lshift(two256.get(), BN_value_one(), 256);
    // The oracle for the reduction is w · 2^-256 mod p, found by inverting 2^256 modulo p.
    BN_mod_inverse(r_inverse.get(), two256.get(), p.get(), c.ctx);
    std::vector<P256Wide> wides = {{0, 0, 0, 0, 0, 0, 0, 0}};
    P256Wide largest;
    const P256Num pm1 = minus(kP256Prime, 1);
    // (p-1)^2 is the largest product of two reduced operands.
    p256_mul_wide(largest, pm1, pm1);
    wides.push_back(largest);
    // The upper half is p - 2^192, one less in its top word than p, and the lower half is all
    // ones, so the value lies just below p·2^256.
    wides.push_back({~0ull, ~0ull, ~0ull, ~0ull, kP256Prime[0], kP256Prime[1], kP256Prime[2], kP256Prime[3] - 1});
    for (int i = 0; i < 2000; ++i) {
        P256Wide w;
        for (auto& word : w)
            word = rng();
        // Keeping the top word below p's top word keeps each random value under p·2^256.
        w[7] = w[7] % kP256Prime[3];
        wides.push_back(w);
    }
    for (const auto& w : wides) {
        P256Num r;
        p256_reduce_p(r, w);
        Bn expected(BN_new());
        BN_mod_mul(expected.get(), bn_wide(w).get(), r_inverse.get(), p.get(), c.ctx);
        ASSERT_EQ(r, num(expected.get()));
    }
}

TEST(P256Field, SumsDifferencesAndProductsModN)
{
    std::mt19937_64 rng(3);
    Ctx c;
    const Bn p = bn(kP256Prime), n = bn(kP256Order);
    const auto pv = operands(kP256Prime, rng, 30);
    const auto nv = operands(kP256Order, rng, 30);
    // pv and nv both hold 8 edge values plus 30 random ones, so the shared indices stay in range.
    for (std::size_t i = 0; i < pv.size(); ++i) {
        for (std::size_t j = 0; j < pv.size(); ++j) {
            P256Num r;
            Bn expected(BN_new());
            p256_add_mod(r, pv[i], pv[j], kP256Prime);
            BN_mod_add(expected.get(), bn(pv[i]).get(), bn(pv[j]).get(), p.get(), c.ctx);
            ASSERT_EQ(r, num(expected.get()));
            p256_sub_mod_p(r, pv[i], pv[j]);
            BN_mod_sub(expected.get(), bn(pv[i]).get(), bn(pv[j]).get(), p.get(), c.ctx);
            ASSERT_EQ(r, num(expected.get()));
            p256_mul_mod_n(r, nv[i], nv[j]);
            BN_mod_mul(expected.get(), bn(nv[i]).get(), bn(nv[j]).get(), n.get(), c.ctx);
            ASSERT_EQ(r, num(expected.get()));
            p256_add_mod(r, nv[i], nv[j], kP256Order);
            BN_mod_add(expected.get(), bn(nv[i]).get(), bn(nv[j]).get(), n.get(), c.ctx);
            ASSERT_EQ(r, num(expected.get()));
        }
    }
}

TEST(P256Field, InversesAndSquareRoots)
{
    std::mt19937_64 rng(4);
    Ctx c;
    for (const P256Num& m : {kP256Prime, kP256Order}) {
        const Bn modulus = bn(m);
        for (const auto& a : operands(m, rng, 40)) {
            P256Num r;
            p256_inverse_mod(r, a, m);
            if (p256_is_zero_mask(a)) {
                EXPECT_EQ(r, P256Num{}); // the inverse of 0 is 0
                continue;
            }
            // Passing nullptr makes BN_mod_inverse allocate the result, which Bn then owns.
            Bn expected(BN_mod_inverse(nullptr, bn(a).get(), modulus.get(), c.ctx));
            ASSERT_EQ(r, num(expected.get()));
        }
    }
    for (const auto& a : operands(kP256Prime, rng, 40)) {
        P256Num am, square, root;
        p256_to_mont_p(am, a);
        p256_mont_square_p(square, am);
        // The square root is fixed only up to sign, so the candidate may be am or p - am, both in
        // Montgomery form.
        p256_mont_sqrt_candidate(root, square);
        P256Num negated;
        p256_neg_mod_p(negated, root);
        EXPECT_TRUE(root == am || negated == am);
    }
}

TEST(P256Field, WordsBytesAndBits)
{
    std::array<std::uint8_t, 32> bytes;
    for (std::size_t i = 0; i < 32; ++i)
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    // Bytes are read big-endian, so byte 0 becomes the top byte of word 3. The le variant reads
    // byte 0 into the low byte of word 0.
    const P256Num a = p256_bytes_to_words(bytes);
    EXPECT_EQ(a[3], 0x0102030405060708ull);
    EXPECT_EQ(a[0], 0x191A1B1C1D1E1F20ull);
    std::array<std::uint8_t, 32> back;
    p256_words_to_bytes(a, back);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(p256_le_bytes_to_words(bytes)[0], 0x0807060504030201ull);

    // In the last case, 0x10 in word 2 sets bit 4 there, so the length is 128 + 5 = 133.
    const std::pair<P256Num, unsigned> lengths[] = {{{0, 0, 0, 0}, 0},
                                                    {{1, 0, 0, 0}, 1},
                                                    {{0, 1, 0, 0}, 65},
                                                    {{0, 0, 0, 1ull << 63}, 256},
                                                    {{~0ull, 0, 0x10, 0}, 133}};
    for (const auto& [value, length] : lengths)
        EXPECT_EQ(p256_bit_length(value), length);
}

} // namespace
} // namespace mkw
