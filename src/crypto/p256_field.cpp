#include "crypto/p256_field.hpp"

#include <openssl/crypto.h>

namespace mkw {
namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128; // 64x64-bit products

// -n^-1 mod 2^64 and 2^512 mod n, for Montgomery multiplication modulo n.
constexpr u64 kOrderInv = 0xCCD1C8AAEE00BC4Full;
constexpr P256Num kOrderRR = {0x83244C95BE79EEA2ull, 0x4699799C49BD6FA6ull, 0x2845B2392B6BEC59ull,
                              0x66E12D94F3D95620ull};

inline u64 load_be64(const std::uint8_t* p)
{
    u64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

inline u64 load_le64(const std::uint8_t* p)
{
    u64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Montgomery product modulo n: a * b / 2^256 mod n, for a, b below n.
void mont_mul_n(P256Num& r, const P256Num& a, const P256Num& b)
{
    u64 t[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        u64 carry = 0;
        for (int j = 0; j < 4; ++j) {
            const u128 uv = static_cast<u128>(a[i]) * b[j] + t[j] + carry;
            t[j] = static_cast<u64>(uv);
            carry = static_cast<u64>(uv >> 64);
        }
        u128 uv = static_cast<u128>(t[4]) + carry;
        t[4] = static_cast<u64>(uv);
        t[5] = static_cast<u64>(uv >> 64);

        const u64 m = t[0] * kOrderInv;
        uv = static_cast<u128>(m) * kP256Order[0] + t[0];
        carry = static_cast<u64>(uv >> 64);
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
    const u64 keep = 0 - (borrow & (t[4] ^ 1)); // t < n exactly when the subtraction borrowed past the top word
    p256_select(r, keep, low, diff);
}

// Square-and-multiply by a fixed, public exponent with a 4-bit window; x and the result in Montgomery form.
template <typename Mul>
void pow_fixed(P256Num& r, const P256Num& x, const P256Num& one, const P256Num& exponent, Mul mul)
{
    P256Num table[16];
    table[0] = one;
    table[1] = x;
    for (int i = 2; i < 16; ++i)
        mul(table[i], table[i - 1], x);
    P256Num acc = one;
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

void square_n_times(P256Num& r, const P256Num& a, int count)
{
    r = a;
    for (int i = 0; i < count; ++i)
        p256_square_mod_p(r, r);
}

} // namespace

P256Num p256_bytes_to_words(std::span<const std::uint8_t, 32> bytes)
{
    return {load_be64(bytes.data() + 24), load_be64(bytes.data() + 16), load_be64(bytes.data() + 8),
            load_be64(bytes.data())};
}

P256Num p256_le_bytes_to_words(std::span<const std::uint8_t, 32> bytes)
{
    return {load_le64(bytes.data()), load_le64(bytes.data() + 8), load_le64(bytes.data() + 16),
            load_le64(bytes.data() + 24)};
}

void p256_words_to_bytes(const P256Num& a, std::span<std::uint8_t, 32> bytes)
{
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 8; ++i)
            bytes[31 - (8 * w + i)] = static_cast<std::uint8_t>(a[w] >> (8 * i));
}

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

std::uint64_t p256_is_zero_mask(const P256Num& a)
{
    const u64 any = a[0] | a[1] | a[2] | a[3];
    return ((any | (0 - any)) >> 63) - 1; // 0 - 1 = all ones when any == 0
}

std::uint64_t p256_equal_mask(const P256Num& a, const P256Num& b)
{
    const P256Num x = {a[0] ^ b[0], a[1] ^ b[1], a[2] ^ b[2], a[3] ^ b[3]};
    return p256_is_zero_mask(x);
}

std::uint64_t p256_less_mask(const P256Num& a, const P256Num& b)
{
    P256Num scratch;
    return 0 - p256_sub(scratch, a, b);
}

void p256_select(P256Num& r, std::uint64_t mask, const P256Num& a, const P256Num& b)
{
    for (int i = 0; i < 4; ++i)
        r[i] = (a[i] & mask) | (b[i] & ~mask);
}

void p256_cswap(P256Num& a, P256Num& b, std::uint64_t mask)
{
    for (int i = 0; i < 4; ++i) {
        const u64 t = (a[i] ^ b[i]) & mask;
        a[i] ^= t;
        b[i] ^= t;
    }
}

std::uint64_t p256_add(P256Num& r, const P256Num& a, const P256Num& b)
{
    u64 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 s = static_cast<u128>(a[i]) + b[i] + carry;
        r[i] = static_cast<u64>(s);
        carry = static_cast<u64>(s >> 64);
    }
    return carry;
}

std::uint64_t p256_sub(P256Num& r, const P256Num& a, const P256Num& b)
{
    u64 borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 d = static_cast<u128>(a[i]) - b[i] - borrow;
        r[i] = static_cast<u64>(d);
        borrow = static_cast<u64>(d >> 64) & 1u;
    }
    return borrow;
}

void p256_mul_wide(P256Wide& r, const P256Num& a, const P256Num& b)
{
    u64 t[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        u64 carry = 0;
        for (int j = 0; j < 4; ++j) {
            const u128 uv = static_cast<u128>(a[i]) * b[j] + t[i + j] + carry;
            t[i + j] = static_cast<u64>(uv);
            carry = static_cast<u64>(uv >> 64);
        }
        t[i + 4] = carry;
    }
    for (int i = 0; i < 8; ++i)
        r[i] = t[i];
}

void p256_square_wide(P256Wide& r, const P256Num& a)
{
    // Cross products once, doubled, then the squares on the diagonal.
    u64 t[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        u64 carry = 0;
        for (int j = i + 1; j < 4; ++j) {
            const u128 uv = static_cast<u128>(a[i]) * a[j] + t[i + j] + carry;
            t[i + j] = static_cast<u64>(uv);
            carry = static_cast<u64>(uv >> 64);
        }
        t[i + 4] = carry;
    }
    u64 top = 0;
    for (int i = 0; i < 8; ++i) {
        const u64 next = t[i] >> 63;
        t[i] = (t[i] << 1) | top;
        top = next;
    }
    u64 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 sq = static_cast<u128>(a[i]) * a[i];
        u128 s = static_cast<u128>(t[2 * i]) + static_cast<u64>(sq) + carry;
        t[2 * i] = static_cast<u64>(s);
        s = static_cast<u128>(t[2 * i + 1]) + static_cast<u64>(sq >> 64) + static_cast<u64>(s >> 64);
        t[2 * i + 1] = static_cast<u64>(s);
        carry = static_cast<u64>(s >> 64);
    }
    for (int i = 0; i < 8; ++i)
        r[i] = t[i];
}

void p256_add_mod(P256Num& r, const P256Num& a, const P256Num& b, const P256Num& m)
{
    P256Num sum, diff;
    const u64 carry = p256_add(sum, a, b);
    const u64 borrow = p256_sub(diff, sum, m);
    // Keep the difference when the sum carried out or is at least m.
    const u64 use_diff = 0 - (carry | (borrow ^ 1));
    p256_select(r, use_diff, diff, sum);
}

void p256_sub_mod_p(P256Num& r, const P256Num& a, const P256Num& b)
{
    P256Num diff;
    const u64 mask = 0 - p256_sub(diff, a, b);
    const P256Num fix = {kP256Prime[0] & mask, kP256Prime[1] & mask, kP256Prime[2] & mask, kP256Prime[3] & mask};
    p256_add(r, diff, fix);
}

void p256_sub_mod_n(P256Num& r, const P256Num& a, const P256Num& b)
{
    P256Num diff;
    const u64 mask = 0 - p256_sub(diff, a, b);
    const P256Num fix = {kP256Order[0] & mask, kP256Order[1] & mask, kP256Order[2] & mask, kP256Order[3] & mask};
    p256_add(r, diff, fix);
}

void p256_neg_mod_p(P256Num& r, const P256Num& a)
{
    p256_sub_mod_p(r, P256Num{0, 0, 0, 0}, a);
}

void p256_reduce_p(P256Num& r, const P256Wide& a)
{
    // The fast reduction for p = 2^256 - 2^224 + 2^192 + 2^96 - 1, on 32-bit columns c0..c15 of the product:
    // r = T + 2*S1 + 2*S2 + S3 + S4 - D1 - D2 - D3 - D4, with the terms written out per column below.
    std::int64_t c[16];
    for (int i = 0; i < 8; ++i) {
        c[2 * i] = static_cast<std::int64_t>(a[i] & 0xFFFFFFFFu);
        c[2 * i + 1] = static_cast<std::int64_t>(a[i] >> 32);
    }
    std::int64_t s[8];
    s[0] = c[0] + c[8] + c[9] - c[11] - c[12] - c[13] - c[14];
    s[1] = c[1] + c[9] + c[10] - c[12] - c[13] - c[14] - c[15];
    s[2] = c[2] + c[10] + c[11] - c[13] - c[14] - c[15];
    s[3] = c[3] + 2 * (c[11] + c[12]) + c[13] - c[15] - c[8] - c[9];
    s[4] = c[4] + 2 * (c[12] + c[13]) + c[14] - c[9] - c[10];
    s[5] = c[5] + 2 * (c[13] + c[14]) + c[15] - c[10] - c[11];
    s[6] = c[6] + 3 * c[14] + 2 * c[15] + c[13] - c[8] - c[9];
    s[7] = c[7] + 3 * c[15] + c[8] - c[10] - c[11] - c[12] - c[13];

    std::uint32_t w[8];
    std::int64_t carry = 0;
    for (int i = 0; i < 8; ++i) {
        carry += s[i];
        w[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32; // arithmetic shift: the carry is signed
    }
    // The value is w + carry * 2^256 with carry in [-4, 6]. Fold the carry back with
    // 2^256 = 2^224 - 2^192 - 2^96 + 1 (mod p); two folds bring it into [0, 2^256).
    for (int fold = 0; fold < 2; ++fold) {
        const std::int64_t k = carry;
        carry = 0;
        for (int i = 0; i < 8; ++i) {
            carry += static_cast<std::int64_t>(w[i]);
            if (i == 0 || i == 7) carry += k;
            if (i == 3 || i == 6) carry -= k;
            w[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
    }
    const P256Num v = {w[0] | static_cast<u64>(w[1]) << 32, w[2] | static_cast<u64>(w[3]) << 32,
                       w[4] | static_cast<u64>(w[5]) << 32, w[6] | static_cast<u64>(w[7]) << 32};
    // v < 2^256 < 2p: subtract p once when v >= p.
    P256Num diff;
    const u64 borrow = p256_sub(diff, v, kP256Prime);
    p256_select(r, 0 - borrow, v, diff);
}

void p256_mul_mod_p(P256Num& r, const P256Num& a, const P256Num& b)
{
    P256Wide t;
    p256_mul_wide(t, a, b);
    p256_reduce_p(r, t);
}

void p256_square_mod_p(P256Num& r, const P256Num& a)
{
    P256Wide t;
    p256_square_wide(t, a);
    p256_reduce_p(r, t);
}

void p256_inverse_mod_p(P256Num& r, const P256Num& a)
{
    // p - 2 = [32 ones][31 zeros][1][96 zeros][32 ones][32 ones][30 ones][0][1], built from runs of ones.
    P256Num x2, x3, x6, x12, x15, x30, x32, t;
    p256_square_mod_p(t, a);
    p256_mul_mod_p(x2, t, a);
    p256_square_mod_p(t, x2);
    p256_mul_mod_p(x3, t, a);
    square_n_times(t, x3, 3);
    p256_mul_mod_p(x6, t, x3);
    square_n_times(t, x6, 6);
    p256_mul_mod_p(x12, t, x6);
    square_n_times(t, x12, 3);
    p256_mul_mod_p(x15, t, x3);
    square_n_times(t, x15, 15);
    p256_mul_mod_p(x30, t, x15);
    square_n_times(t, x30, 2);
    p256_mul_mod_p(x32, t, x2);

    square_n_times(t, x32, 32);
    p256_mul_mod_p(t, t, a);
    square_n_times(t, t, 128);
    p256_mul_mod_p(t, t, x32);
    square_n_times(t, t, 32);
    p256_mul_mod_p(t, t, x32);
    square_n_times(t, t, 30);
    p256_mul_mod_p(t, t, x30);
    square_n_times(t, t, 2);
    p256_mul_mod_p(r, t, a);

    p256_cleanse(&x2, sizeof x2);
    p256_cleanse(&x3, sizeof x3);
    p256_cleanse(&x6, sizeof x6);
    p256_cleanse(&x12, sizeof x12);
    p256_cleanse(&x15, sizeof x15);
    p256_cleanse(&x30, sizeof x30);
    p256_cleanse(&x32, sizeof x32);
    p256_cleanse(&t, sizeof t);
}

void p256_sqrt_candidate(P256Num& r, const P256Num& a)
{
    // (p + 1) / 4 = 2^254 - 2^222 + 2^190 + 2^94: [32 ones][31 zeros][1][95 zeros][1][94 zeros].
    P256Num x2, x4, x8, x16, x32, t;
    p256_square_mod_p(t, a);
    p256_mul_mod_p(x2, t, a);
    square_n_times(t, x2, 2);
    p256_mul_mod_p(x4, t, x2);
    square_n_times(t, x4, 4);
    p256_mul_mod_p(x8, t, x4);
    square_n_times(t, x8, 8);
    p256_mul_mod_p(x16, t, x8);
    square_n_times(t, x16, 16);
    p256_mul_mod_p(x32, t, x16);
    square_n_times(t, x32, 32);
    p256_mul_mod_p(t, t, a);
    square_n_times(t, t, 96);
    p256_mul_mod_p(t, t, a);
    square_n_times(r, t, 94);
}

void p256_reduce_once_n(P256Num& r, const P256Num& a)
{
    P256Num diff;
    const u64 borrow = p256_sub(diff, a, kP256Order);
    p256_select(r, 0 - borrow, a, diff);
}

void p256_mul_mod_n(P256Num& r, const P256Num& a, const P256Num& b)
{
    P256Num t;
    mont_mul_n(t, a, b);        // a b / R
    mont_mul_n(r, t, kOrderRR); // a b
}

void p256_inverse_mod_n(P256Num& r, const P256Num& a)
{
    // Fermat: a^(n-2), in Montgomery form. R mod n = 2^256 - n.
    P256Num one_m, a_m, e, res;
    p256_sub(one_m, P256Num{0, 0, 0, 0}, kP256Order);
    p256_sub(e, kP256Order, P256Num{2, 0, 0, 0});
    mont_mul_n(a_m, a, kOrderRR);
    pow_fixed(res, a_m, one_m, e, [](P256Num& out, const P256Num& x, const P256Num& y) { mont_mul_n(out, x, y); });
    mont_mul_n(r, res, P256Num{1, 0, 0, 0});
    p256_cleanse(&a_m, sizeof a_m);
    p256_cleanse(&res, sizeof res);
}

void p256_inverse_mod(P256Num& r, const P256Num& a, const P256Num& m)
{
    if (m == kP256Prime)
        p256_inverse_mod_p(r, a);
    else
        p256_inverse_mod_n(r, a);
}

void p256_cleanse(void* data, std::size_t size)
{
    OPENSSL_cleanse(data, size);
}

} // namespace mkw
