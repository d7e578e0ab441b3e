// Points of the curve P-256 (y^2 = x^3 - 3x + b mod p): affine points, the co-Z Montgomery ladder for secret
// scalars, and the double-and-add of signature verification, which handles public values only.
// P256Point values at this interface hold plain coordinates; the Jacobian and co-Z building blocks take
// coordinates in Montgomery form (see p256_field.hpp).
#pragma once

#include "crypto/p256_field.hpp"

#include <optional>
#include <span>

namespace mkw {

struct P256Point {
    P256Num x{};
    P256Num y{};
};

// A point in Jacobian coordinates (x / z^2, y / z^3), Montgomery form; z = 0 is the point at infinity.
struct P256Jacobian {
    P256Num x{};
    P256Num y{};
    P256Num z{};
};

// 1 in Montgomery form modulo p.
inline constexpr P256Num kP256MontOne = {0x0000000000000001ull, 0xFFFFFFFF00000000ull, 0xFFFFFFFFFFFFFFFFull,
                                         0x00000000FFFFFFFEull};

P256Point p256_to_mont(const P256Point& plain);
P256Point p256_from_mont(const P256Point& mont);

// Both coordinates 0 stand for the point at infinity.
bool p256_point_is_zero(const P256Point& point);

// (x z^2, y z^3): moves a point between Jacobian and affine form.
void p256_scale_by_z(P256Num& x, P256Num& y, const P256Num& z);

// Doubling of the Jacobian point (x, y, z) in place, for a = -3.
void p256_double_jacobian(P256Num& x, P256Num& y, P256Num& z);

// Temporaries of the point formulas, kept by the caller for a whole multiplication and zero-filled once at its end
// rather than after every step.
struct P256Scratch {
    std::array<P256Num, 9> v{};
};

// Co-Z addition: given P = (x1, y1) and Q = (x2, y2) sharing a Z, sets (x2, y2) to P + Q and (x1, y1) to P again,
// both on the new common Z, which is the old one times (x2 - x1).
void p256_cozadd(P256Num& x1, P256Num& y1, P256Num& x2, P256Num& y2, P256Scratch& scratch);
// Conjugate co-Z addition: sets (x2, y2) to P + Q and (x1, y1) to P - Q, on the new common Z.
void p256_cozadd_conj(P256Num& x1, P256Num& y1, P256Num& x2, P256Num& y2, P256Scratch& scratch);

// Complete but variable-time Jacobian addition and doubling: for public values only.
void p256_jacobian_add_public(P256Jacobian& p, const P256Jacobian& q);
void p256_jacobian_double(P256Jacobian& p);

// True when the affine point lies on the curve (coordinates below p).
bool p256_on_curve(const P256Point& point);

// k times the point, for a point on the curve and 1 <= k < n, in time independent of k. The optional initial Z
// (below p, not 0) randomises the projective coordinates; the result does not depend on it.
P256Point p256_scalar_mult(const P256Point& point, const P256Num& k, const P256Num* initial_z = nullptr);

// k G for 1 <= k < n, in time independent of k: a fixed-base comb over a table of multiples of G, with every
// table entry of a window read for each lookup. Gives the same point as p256_scalar_mult(G, k), several times faster.
P256Point p256_scalar_mult_base(const P256Num& k);

// The 33-byte compressed key to a point: empty unless byte 0 is 02 or 03, x < p and the point lies on the curve.
std::optional<P256Point> p256_decompress(std::span<const std::uint8_t, 33> key);
void p256_compress(const P256Point& point, std::span<std::uint8_t, 33> key);

// u1 G + u2 Q in affine form (the point at infinity as all zero), by simultaneous double-and-add. Variable time:
// for public values only.
P256Point p256_double_scalar_mult_public(const P256Num& u1, const P256Num& u2, const P256Point& q);

inline constexpr P256Point kP256Generator = {kP256Gx, kP256Gy};

} // namespace mkw
