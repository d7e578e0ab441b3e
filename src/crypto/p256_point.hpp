// Points of the curve P-256 (y^2 = x^3 - 3x + b mod p): affine points, the co-Z Montgomery ladder for secret
// scalars, and the double-and-add of signature verification, which handles public values only.
#pragma once

#include "crypto/p256_field.hpp"

#include <optional>
#include <span>

namespace mkw {

struct P256Point {
    P256Num x{};
    P256Num y{};
};

// Both coordinates 0 stand for the point at infinity.
bool p256_point_is_zero(const P256Point& point);

// (x z^2, y z^3): moves a point between Jacobian and affine form.
void p256_scale_by_z(P256Num& x, P256Num& y, const P256Num& z);

// Doubling of the Jacobian point (x, y, z) in place, for a = -3.
void p256_double_jacobian(P256Num& x, P256Num& y, P256Num& z);

// Co-Z addition: given P = (x1, y1) and Q = (x2, y2) sharing a Z, sets (x2, y2) to P + Q and (x1, y1) to P again,
// both on the new common Z (which is Z times the returned (x2 - x1) factor's original value).
void p256_cozadd(P256Num& x1, P256Num& y1, P256Num& x2, P256Num& y2);
// Conjugate co-Z addition: sets (x2, y2) to P + Q and (x1, y1) to P - Q, on a new common Z.
void p256_cozadd_conj(P256Num& x1, P256Num& y1, P256Num& x2, P256Num& y2);

// True when the affine point lies on the curve (coordinates below p).
bool p256_on_curve(const P256Point& point);

// k times the point, for a point on the curve and 1 <= k < n, in time independent of k. The optional initial Z
// (below p, not 0) randomises the projective coordinates; the result does not depend on it.
P256Point p256_scalar_mult(const P256Point& point, const P256Num& k, const P256Num* initial_z = nullptr);

// The 33-byte compressed key to a point: empty unless byte 0 is 02 or 03, x < p and the point lies on the curve.
std::optional<P256Point> p256_decompress(std::span<const std::uint8_t, 33> key);
void p256_compress(const P256Point& point, std::span<std::uint8_t, 33> key);

// u1 G + u2 Q in affine form (the point at infinity as all zero), by simultaneous double-and-add. Variable time:
// for public values only.
P256Point p256_double_scalar_mult_public(const P256Num& u1, const P256Num& u2, const P256Point& q);

inline constexpr P256Point kP256Generator = {kP256Gx, kP256Gy};

} // namespace mkw
