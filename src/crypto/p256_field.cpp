/*
 * Arithmetic on 256-bit numbers held as four 64-bit words, least significant word first, modulo
 * the P-256 prime p and the order n. Products modulo n go through mont_mul_n, a word-by-word
 * Montgomery reduction. Inverses modulo p and the square-root candidate use addition chains built
 * from OnesRuns, and the inverse modulo n uses the windowed pow_fixed. Every exponent is a public
 * constant, so the sequence of operations does not depend on the operands. Temporaries are wiped
 * through p256_cleanse.
 */
#include "crypto/p256_field.hpp"

#include "crypto/load_store_le.hpp"

#include <initializer_list>
#include <openssl/crypto.h>

namespace mkw {
namespace {

using u64 = std::uint64_t;
// (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1, so a product plus two 64-bit addends never overflows.
__extension__ typedef unsigned __int128 u128; // 64x64-bit products

// -n^-1 mod 2^64 and 2^512 mod n, for Montgomery multiplication modulo n.
constexpr u64 kOrderInv = 0xCCD1C8AAEE00BC4Full;
// 2^512 mod p, to enter the Montgomery form modulo p.
constexpr P256Num kPrimeRR = {0x0000000000000003ull, 0xFFFFFFFBFFFFFFFFull, 0xFFFFFFFFFFFFFFFEull,
                              0x00000004FFFFFFFDull};
constexpr P256Num kOrderRR = {0x83244C95BE79EEA2ull, 0x4699799C49BD6FA6ull, 0x2845B2392B6BEC59ull,
                              0x66E12D94F3D95620ull};

// Reads 8 bytes with the first byte as the most significant.
inline u64 load_be64(const std::uint8_t* p)
{
    u64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Montgomery product modulo n: a * b / 2^256 mod n, for a, b below n.
void mont_mul_n(P256Num& r, const P256Num& a, const P256Num& b)
{
    // Four words hold the running value and two more hold carries above it.
    u64 t[6] = {0, 0, 0, 0, 0, 0};
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        u64 carry = 0;
#pragma GCC unroll 8
        for (int j = 0; j < 4; ++j) {
            // Row i adds a[i] times b to t.
            const u128 uv = static_cast<u128>(a[i]) * b[j] + t[j] + carry;
            t[j] = static_cast<u64>(uv);
            carry = static_cast<u64>(uv >> 64);
        }
        u128 uv = static_cast<u128>(t[4]) + carry;
        t[4] = static_cast<u64>(uv);
        t[5] = static_cast<u64>(uv >> 64);

        // m makes t + m n divisible by 2^64. The loop below adds m n and shifts every word down
        // one place, dropping the zero low word.
        const u64 m = t[0] * kOrderInv;
        uv = static_cast<u128>(m) * kP256Order[0] + t[0];
        carry = static_cast<u64>(uv >> 64);
#pragma GCC unroll 8
        for (int j = 1; j < 4; ++j) {
            uv = static_cast<u128>(m) * kP256Order[j] + t[j] + carry;
            t[j - 1] = static_cast<u64>(uv);
            carry = static_cast<u64>(uv >> 64);
        }
        uv = static_cast<u128>(t[4]) + carry;
        t[3] = static_cast<u64>(uv);
        t[4] = t[5] + static_cast<u64>(uv >> 64);
    }
    // t < 2n: subtract n once when t >= n.
    P256Num low = {t[0], t[1], t[2], t[3]};
    P256Num diff;
    const u64 borrow = p256_sub(diff, low, kP256Order);
    // When t[4] is 1, the borrow is absorbed by the top word and diff is the result. The mask
    // picks between the two without a branch.
    const u64 keep = 0 - (borrow & (t[4] ^ 1)); // t < n exactly when the subtraction borrowed past the top word
    p256_select(r, keep, low, diff);
}

// Square-and-multiply by a fixed, public exponent with a 4-bit window; x and the result in Montgomery form.
template <typename Mul>
void pow_fixed(P256Num& r, const P256Num& x, const P256Num& one, const P256Num& exponent, Mul mul)
{
    // table[d] holds x^d for d from 0 to 15.
    P256Num table[16];
    table[0] = one;
    table[1] = x;
    for (int i = 2; i < 16; ++i)
        mul(table[i], table[i - 1], x);
    P256Num acc = one;
    // Works from the most significant nibble: four squarings, then one multiply by table[digit];
    // digit 0 multiplies by one.
    for (int nibble = 63; nibble >= 0; --nibble) {
        for (int s = 0; s < 4; ++s)
            mul(acc, acc, acc);
        const unsigned digit = static_cast<unsigned>(exponent[nibble / 16] >> (4 * (nibble % 16))) & 15u;
        mul(acc, acc, table[digit]); // the exponent is a public constant: indexing by it reveals nothing
    }
    r = acc;
    p256_cleanse(table, sizeof table);
    p256_cleanse(&acc, sizeof acc);
}

// Sets r to a^(2^count); a count of 0 copies a.
void square_n_times(P256Num& r, const P256Num& a, int count)
{
    r = a;
    for (int i = 0; i < count; ++i)
        p256_mont_square_p(r, r);
}

// a raised to runs of 2, 30 and 32 one bits (2^k - 1), from which the fixed exponents modulo p are built.
struct OnesRuns {
    // Holds x2 = a^3, x30 = a^(2^30 - 1) and x32 = a^(2^32 - 1).
    P256Num x2, x30, x32;
    explicit OnesRuns(const P256Num& a)
    {
        P256Num x3, x6, x12, x15, t;
        p256_mont_square_p(t, a);
        p256_mont_mul_p(x2, t, a);
        p256_mont_square_p(t, x2);
        p256_mont_mul_p(x3, t, a);
        square_n_times(t, x3, 3);
        p256_mont_mul_p(x6, t, x3);
        square_n_times(t, x6, 6);
        p256_mont_mul_p(x12, t, x6);
        square_n_times(t, x12, 3);
        // The exponent is (2^12 - 1) * 8 + 7 = 2^15 - 1.
        p256_mont_mul_p(x15, t, x3);
        square_n_times(t, x15, 15);
        p256_mont_mul_p(x30, t, x15);
        square_n_times(t, x30, 2);
        // The exponent is (2^30 - 1) * 4 + 3 = 2^32 - 1.
        p256_mont_mul_p(x32, t, x2);
        for (P256Num* secret : {&x3, &x6, &x12, &x15, &t})
            p256_cleanse(secret, sizeof *secret);
    }
    ~OnesRuns()
    {
        for (P256Num* secret : {&x2, &x30, &x32})
            p256_cleanse(secret, sizeof *secret);
    }
    OnesRuns(const OnesRuns&) = delete;
    OnesRuns& operator=(const OnesRuns&) = delete;
};

} // namespace

// Big-endian input: bytes 0 to 7 become the top word a[3].
P256Num p256_bytes_to_words(std::span<const std::uint8_t, 32> bytes)
{
    return {load_be64(bytes.data() + 24), load_be64(bytes.data() + 16), load_be64(bytes.data() + 8),
            load_be64(bytes.data())};
}

P256Num p256_le_bytes_to_words(std::span<const std::uint8_t, 32> bytes)
{
    return {Load64Le(bytes.data()), Load64Le(bytes.data() + 8), Load64Le(bytes.data() + 16),
            Load64Le(bytes.data() + 24)};
}

// Undoes p256_bytes_to_words; byte 31 receives the lowest byte of a[0].
void p256_words_to_bytes(const P256Num& a, std::span<std::uint8_t, 32> bytes)
{
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 8; ++i)
            bytes[31 - (8 * w + i)] = static_cast<std::uint8_t>(a[w] >> (8 * i));
}

// The position of the highest set bit plus one, or 0 for zero; {1, 0, 0, 0} gives 1.
// __builtin_clzll is called only on a nonzero word.
unsigned p256_bit_length(const P256Num& a)
{
    for (int w = 3; w >= 0; --w)
        if (a[w] != 0) return 64u * static_cast<unsigned>(w) + 64u - static_cast<unsigned>(__builtin_clzll(a[w]));
    return 0;
}

bool p256_bit(const P256Num& a, unsigned index)
{
    return ((a[index / 64] >> (index % 64)) & 1u) != 0;
}

void p256_neg_mod_p(P256Num& r, const P256Num& a)
{
    p256_sub_mod_p(r, P256Num{0, 0, 0, 0}, a);
}

void p256_to_mont_p(P256Num& r, const P256Num& a)
{
    // a times 2^512 divided by 2^256 gives a times 2^256 mod p, the Montgomery form.
    p256_mont_mul_p(r, a, kPrimeRR);
}

void p256_from_mont_p(P256Num& r, const P256Num& a)
{
    // Multiplying by 1 divides by 2^256 and leaves the plain value.
    p256_mont_mul_p(r, a, P256Num{1, 0, 0, 0});
}

// Computes a^(p - 2), the inverse of a nonzero a by Fermat; an input of 0 gives 0.
void p256_mont_inverse_p(P256Num& r, const P256Num& a)
{
    // p - 2 = [32 ones][31 zeros][1][96 zeros][32 ones][32 ones][30 ones][0][1].
    OnesRuns runs(a);
    P256Num t;
    // Each run of k squarings shifts the exponent built so far left by k bits, and the following
    // multiply fills in the low bits.
    square_n_times(t, runs.x32, 32);
    p256_mont_mul_p(t, t, a);
    square_n_times(t, t, 128);
    p256_mont_mul_p(t, t, runs.x32);
    square_n_times(t, t, 32);
    p256_mont_mul_p(t, t, runs.x32);
    square_n_times(t, t, 30);
    p256_mont_mul_p(t, t, runs.x30);
    square_n_times(t, t, 2);
    p256_mont_mul_p(r, t, a);
    p256_cleanse(&t, sizeof t);
}

// p is 3 mod 4, so a^((p + 1) / 4) is a square root of a whenever a is a quadratic residue.
void p256_mont_sqrt_candidate(P256Num& r, const P256Num& a)
{
    // (p + 1) / 4 = 2^254 - 2^222 + 2^190 + 2^94: [32 ones][31 zeros][1][95 zeros][1][94 zeros].
    OnesRuns runs(a);
    P256Num t;
    square_n_times(t, runs.x32, 32);
    p256_mont_mul_p(t, t, a);
    square_n_times(t, t, 96);
    p256_mont_mul_p(t, t, a);
    // The low 94 exponent bits are zero, so squarings alone finish the power.
    square_n_times(r, t, 94);
}

void p256_reduce_once_n(P256Num& r, const P256Num& a)
{
    // A single conditional subtraction, enough for inputs below 2n.
    P256Num diff;
    const u64 borrow = p256_sub(diff, a, kP256Order);
    p256_select(r, 0 - borrow, a, diff);
}

void p256_mul_mod_n(P256Num& r, const P256Num& a, const P256Num& b)
{
    P256Num t;
    // The first product carries an extra 1/R with R = 2^256; multiplying by R^2 mod n in
    // Montgomery form cancels it.
    mont_mul_n(t, a, b);        // a b / R
    mont_mul_n(r, t, kOrderRR); // a b
}

void p256_inverse_mod_n(P256Num& r, const P256Num& a)
{
    // Fermat: a^(n-2), in Montgomery form. R mod n = 2^256 - n.
    P256Num one_m, a_m, e, res;
    // Subtracting n from zero wraps to 2^256 - n, which is R mod n: the Montgomery form of 1.
    p256_sub(one_m, P256Num{0, 0, 0, 0}, kP256Order);
    p256_sub(e, kP256Order, P256Num{2, 0, 0, 0});
    mont_mul_n(a_m, a, kOrderRR);
    pow_fixed(res, a_m, one_m, e, [](P256Num& out, const P256Num& x, const P256Num& y) { mont_mul_n(out, x, y); });
    // Multiplying by 1 takes the result out of Montgomery form.
    mont_mul_n(r, res, P256Num{1, 0, 0, 0});
    p256_cleanse(&a_m, sizeof a_m);
    p256_cleanse(&res, sizeof res);
}

// Every modulus other than p takes the order-n path.
void p256_inverse_mod(P256Num& r, const P256Num& a, const P256Num& m)
{
    if (m == kP256Prime) {
        P256Num t;
        p256_to_mont_p(t, a);
        p256_mont_inverse_p(t, t);
        p256_from_mont_p(r, t);
        p256_cleanse(&t, sizeof t);
    } else {
        p256_inverse_mod_n(r, a);
    }
}

// OPENSSL_cleanse performs the wipe in a way the compiler does not remove as a dead store.
void p256_cleanse(void* data, std::size_t size)
{
    OPENSSL_cleanse(data, size);
}

} // namespace mkw
