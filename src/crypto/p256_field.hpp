// Numbers of the curve P-256: 256-bit integers as four 64-bit words (least significant first), arithmetic modulo
// the prime p and modulo the group order n. Everything here runs in time independent of the values it handles,
// except p256_bit_length, whose answer is the only thing it reveals.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace mkw {

using P256Num = std::array<std::uint64_t, 4>;  // 256 bits, least significant word first
using P256Wide = std::array<std::uint64_t, 8>; // 512-bit product

inline constexpr P256Num kP256Prime = {0xFFFFFFFFFFFFFFFFull, 0x00000000FFFFFFFFull, 0x0000000000000000ull,
                                       0xFFFFFFFF00000001ull};
inline constexpr P256Num kP256Order = {0xF3B9CAC2FC632551ull, 0xBCE6FAADA7179E84ull, 0xFFFFFFFFFFFFFFFFull,
                                       0xFFFFFFFF00000000ull};
inline constexpr P256Num kP256B = {0x3BCE3C3E27D2604Bull, 0x651D06B0CC53B0F6ull, 0xB3EBBD55769886BCull,
                                   0x5AC635D8AA3A93E7ull};
inline constexpr P256Num kP256Gx = {0xF4A13945D898C296ull, 0x77037D812DEB33A0ull, 0xF8BCE6E563A440F2ull,
                                    0x6B17D1F2E12C4247ull};
inline constexpr P256Num kP256Gy = {0xCBB6406837BF51F5ull, 0x2BCE33576B315ECEull, 0x8EE7EB4A7C0F9E16ull,
                                    0x4FE342E2FE1A7F9Bull};

// 32 big-endian bytes to words and back.
P256Num p256_bytes_to_words(std::span<const std::uint8_t, 32> bytes);
void p256_words_to_bytes(const P256Num& a, std::span<std::uint8_t, 32> bytes);
// 32 bytes taken as the little-endian encoding of a number (the memory order of the words).
P256Num p256_le_bytes_to_words(std::span<const std::uint8_t, 32> bytes);

unsigned p256_bit_length(const P256Num& a);
bool p256_bit(const P256Num& a, unsigned index);

// All-ones mask when the condition holds, else 0; no branches.
inline std::uint64_t p256_is_zero_mask(const P256Num& a);
inline std::uint64_t p256_equal_mask(const P256Num& a, const P256Num& b);
inline std::uint64_t p256_less_mask(const P256Num& a, const P256Num& b); // a < b
// r = mask ? a : b, for mask 0 or all ones.
inline void p256_select(P256Num& r, std::uint64_t mask, const P256Num& a, const P256Num& b);
inline void p256_cswap(P256Num& a, P256Num& b, std::uint64_t mask);

// Plain 256-bit add and subtract; the carry or borrow (0 or 1) is returned.
inline std::uint64_t p256_add(P256Num& r, const P256Num& a, const P256Num& b);
inline std::uint64_t p256_sub(P256Num& r, const P256Num& a, const P256Num& b);

inline void p256_mul_wide(P256Wide& r, const P256Num& a, const P256Num& b);
inline void p256_square_wide(P256Wide& r, const P256Num& a);

// Arithmetic modulo p (operands below p, results below p). Products work on the Montgomery form
// a' = a 2^256 mod p, which the point arithmetic uses throughout; sums and differences work on either form.
inline void p256_add_mod(P256Num& r, const P256Num& a, const P256Num& b, const P256Num& m);
inline void p256_sub_mod_p(P256Num& r, const P256Num& a, const P256Num& b);
void p256_neg_mod_p(P256Num& r, const P256Num& a);
// Montgomery reduction a / 2^256 mod p of a product below p 2^256, using the special form of p (-1/p mod 2^64 = 1,
// and p's words are 2^64 - 1, 2^32 - 1, 0, 2^64 - 2^32 + 1, so no division and few products are needed).
inline void p256_reduce_p(P256Num& r, const P256Wide& a);
// a b / 2^256 mod p and a^2 / 2^256 mod p: the product of two Montgomery forms in Montgomery form.
inline void p256_mont_mul_p(P256Num& r, const P256Num& a, const P256Num& b);
inline void p256_mont_square_p(P256Num& r, const P256Num& a);
void p256_to_mont_p(P256Num& r, const P256Num& a);
void p256_from_mont_p(P256Num& r, const P256Num& a);
// a^(p-2) in Montgomery form: the inverse of a, and 0 for 0.
void p256_mont_inverse_p(P256Num& r, const P256Num& a);
// a^((p+1)/4) in Montgomery form: a square root of a when one exists.
void p256_mont_sqrt_candidate(P256Num& r, const P256Num& a);

// Arithmetic modulo n (operands below n, results below n).
void p256_mul_mod_n(P256Num& r, const P256Num& a, const P256Num& b);
// a^(n-2): the inverse of a, and 0 for 0.
void p256_inverse_mod_n(P256Num& r, const P256Num& a);
// a - n when a >= n, else a; for any a below 2^256 this lands below n.
void p256_reduce_once_n(P256Num& r, const P256Num& a);

// Inverse modulo p or n, chosen by m; 0 for 0.
void p256_inverse_mod(P256Num& r, const P256Num& a, const P256Num& m);

void p256_cleanse(void* data, std::size_t size);

// The operations declared inline above are defined here, so that they inline into the point arithmetic.
__extension__ typedef unsigned __int128 p256_u128; // 64x64-bit products

inline std::uint64_t p256_is_zero_mask(const P256Num& a)
{
    const std::uint64_t any = a[0] | a[1] | a[2] | a[3];
    return ((any | (0 - any)) >> 63) - 1; // 0 - 1 = all ones when any == 0
}

inline std::uint64_t p256_equal_mask(const P256Num& a, const P256Num& b)
{
    const P256Num x = {a[0] ^ b[0], a[1] ^ b[1], a[2] ^ b[2], a[3] ^ b[3]};
    return p256_is_zero_mask(x);
}

inline std::uint64_t p256_less_mask(const P256Num& a, const P256Num& b)
{
    P256Num scratch;
    return 0 - p256_sub(scratch, a, b);
}

inline void p256_select(P256Num& r, std::uint64_t mask, const P256Num& a, const P256Num& b)
{
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i)
        r[i] = (a[i] & mask) | (b[i] & ~mask);
}

inline void p256_cswap(P256Num& a, P256Num& b, std::uint64_t mask)
{
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t t = (a[i] ^ b[i]) & mask;
        a[i] ^= t;
        b[i] ^= t;
    }
}

inline std::uint64_t p256_add(P256Num& r, const P256Num& a, const P256Num& b)
{
    std::uint64_t carry = 0;
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        const p256_u128 s = static_cast<p256_u128>(a[i]) + b[i] + carry;
        r[i] = static_cast<std::uint64_t>(s);
        carry = static_cast<std::uint64_t>(s >> 64);
    }
    return carry;
}

inline std::uint64_t p256_sub(P256Num& r, const P256Num& a, const P256Num& b)
{
    std::uint64_t borrow = 0;
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        const p256_u128 d = static_cast<p256_u128>(a[i]) - b[i] - borrow;
        r[i] = static_cast<std::uint64_t>(d);
        borrow = static_cast<std::uint64_t>(d >> 64) & 1u;
    }
    return borrow;
}

inline void p256_mul_wide(P256Wide& r, const P256Num& a, const P256Num& b)
{
    std::uint64_t t[8] = {0, 0, 0, 0, 0, 0, 0, 0};
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        std::uint64_t carry = 0;
#pragma GCC unroll 8
        for (int j = 0; j < 4; ++j) {
            const p256_u128 uv = static_cast<p256_u128>(a[i]) * b[j] + t[i + j] + carry;
            t[i + j] = static_cast<std::uint64_t>(uv);
            carry = static_cast<std::uint64_t>(uv >> 64);
        }
        t[i + 4] = carry;
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        r[i] = t[i];
}

inline void p256_square_wide(P256Wide& r, const P256Num& a)
{
    // Cross products once, doubled, then the squares on the diagonal.
    std::uint64_t t[8] = {0, 0, 0, 0, 0, 0, 0, 0};
#pragma GCC unroll 8
    for (int i = 0; i < 3; ++i) {
        std::uint64_t carry = 0;
#pragma GCC unroll 8
        for (int j = i + 1; j < 4; ++j) {
            const p256_u128 uv = static_cast<p256_u128>(a[i]) * a[j] + t[i + j] + carry;
            t[i + j] = static_cast<std::uint64_t>(uv);
            carry = static_cast<std::uint64_t>(uv >> 64);
        }
        t[i + 4] = carry;
    }
    std::uint64_t top = 0;
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        const std::uint64_t next = t[i] >> 63;
        t[i] = (t[i] << 1) | top;
        top = next;
    }
    std::uint64_t carry = 0;
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        const p256_u128 sq = static_cast<p256_u128>(a[i]) * a[i];
        p256_u128 s = static_cast<p256_u128>(t[2 * i]) + static_cast<std::uint64_t>(sq) + carry;
        t[2 * i] = static_cast<std::uint64_t>(s);
        s = static_cast<p256_u128>(t[2 * i + 1]) + static_cast<std::uint64_t>(sq >> 64) +
            static_cast<std::uint64_t>(s >> 64);
        t[2 * i + 1] = static_cast<std::uint64_t>(s);
        carry = static_cast<std::uint64_t>(s >> 64);
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        r[i] = t[i];
}

inline void p256_add_mod(P256Num& r, const P256Num& a, const P256Num& b, const P256Num& m)
{
    P256Num sum, diff;
    const std::uint64_t carry = p256_add(sum, a, b);
    const std::uint64_t borrow = p256_sub(diff, sum, m);
    // Keep the difference when the sum carried out or is at least m.
    const std::uint64_t use_diff = 0 - (carry | (borrow ^ 1));
    p256_select(r, use_diff, diff, sum);
}

inline void p256_sub_mod_p(P256Num& r, const P256Num& a, const P256Num& b)
{
    P256Num diff;
    const std::uint64_t mask = 0 - p256_sub(diff, a, b);
    const P256Num fix = {kP256Prime[0] & mask, kP256Prime[1] & mask, kP256Prime[2] & mask, kP256Prime[3] & mask};
    p256_add(r, diff, fix);
}

inline void p256_reduce_p(P256Num& r, const P256Wide& a)
{
    // Four rounds, each adding m p with m = the lowest remaining word (since -1/p = 1 mod 2^64), which clears that
    // word: m p0 + m = m 2^64 carries m, p2 = 0, and only m p1 and m p3 need products.
    std::uint64_t t[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        t[i] = a[i];
    std::uint64_t overflow = 0; // carry out of the top word of the previous round
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t m = t[i];
        p256_u128 acc = static_cast<p256_u128>(m) * kP256Prime[1] + t[i + 1] + m;
        t[i + 1] = static_cast<std::uint64_t>(acc);
        acc = (acc >> 64) + t[i + 2];
        t[i + 2] = static_cast<std::uint64_t>(acc);
        acc = (acc >> 64) + static_cast<p256_u128>(m) * kP256Prime[3] + t[i + 3];
        t[i + 3] = static_cast<std::uint64_t>(acc);
        acc = (acc >> 64) + t[i + 4] + overflow;
        t[i + 4] = static_cast<std::uint64_t>(acc);
        overflow = static_cast<std::uint64_t>(acc >> 64);
    }
    // The value is below 2p: subtract p once when it is p or more.
    const P256Num v = {t[4], t[5], t[6], t[7]};
    P256Num diff;
    const std::uint64_t borrow = p256_sub(diff, v, kP256Prime);
    const std::uint64_t keep = 0 - (borrow & (overflow ^ 1));
    p256_select(r, keep, v, diff);
}

inline void p256_mont_mul_p(P256Num& r, const P256Num& a, const P256Num& b)
{
    P256Wide t;
    p256_mul_wide(t, a, b);
    p256_reduce_p(r, t);
}

inline void p256_mont_square_p(P256Num& r, const P256Num& a)
{
    P256Wide t;
    p256_square_wide(t, a);
    p256_reduce_p(r, t);
}

} // namespace mkw
