// Numbers of the curve P-256: 256-bit integers as four 64-bit words (least significant first), arithmetic modulo
// the prime p and modulo the group order n. Everything here runs in time independent of the values it handles,
// except p256_bit_length, whose answer is the only thing it reveals.
#pragma once

#include <array>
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
std::uint64_t p256_is_zero_mask(const P256Num& a);
std::uint64_t p256_equal_mask(const P256Num& a, const P256Num& b);
std::uint64_t p256_less_mask(const P256Num& a, const P256Num& b); // a < b
// r = mask ? a : b, for mask 0 or all ones.
void p256_select(P256Num& r, std::uint64_t mask, const P256Num& a, const P256Num& b);
void p256_cswap(P256Num& a, P256Num& b, std::uint64_t mask);

// Plain 256-bit add and subtract; the carry or borrow (0 or 1) is returned.
std::uint64_t p256_add(P256Num& r, const P256Num& a, const P256Num& b);
std::uint64_t p256_sub(P256Num& r, const P256Num& a, const P256Num& b);

void p256_mul_wide(P256Wide& r, const P256Num& a, const P256Num& b);
void p256_square_wide(P256Wide& r, const P256Num& a);

// Arithmetic modulo p (operands below p, results below p).
void p256_add_mod(P256Num& r, const P256Num& a, const P256Num& b, const P256Num& m);
void p256_sub_mod_p(P256Num& r, const P256Num& a, const P256Num& b);
void p256_reduce_p(P256Num& r, const P256Wide& a);
void p256_mul_mod_p(P256Num& r, const P256Num& a, const P256Num& b);
void p256_square_mod_p(P256Num& r, const P256Num& a);
void p256_neg_mod_p(P256Num& r, const P256Num& a);
// a^(p-2): the inverse of a, and 0 for 0.
void p256_inverse_mod_p(P256Num& r, const P256Num& a);
// a^((p+1)/4): a square root of a when one exists.
void p256_sqrt_candidate(P256Num& r, const P256Num& a);

// Arithmetic modulo n (operands below n, results below n).
void p256_sub_mod_n(P256Num& r, const P256Num& a, const P256Num& b);
void p256_mul_mod_n(P256Num& r, const P256Num& a, const P256Num& b);
// a^(n-2): the inverse of a, and 0 for 0.
void p256_inverse_mod_n(P256Num& r, const P256Num& a);
// a - n when a >= n, else a; for any a below 2^256 this lands below n.
void p256_reduce_once_n(P256Num& r, const P256Num& a);

// Inverse modulo p or n, chosen by m; 0 for 0.
void p256_inverse_mod(P256Num& r, const P256Num& a, const P256Num& m);

void p256_cleanse(void* data, std::size_t size);

} // namespace mkw
