#include "crypto/p256_point.hpp"

#include <algorithm>
#include <initializer_list>

namespace mkw {
namespace {

// (n + 1) / 2, the inverse of 2 modulo n.
constexpr P256Num kHalfModN = {0x79DCE5617E3192A9ull, 0xDE737D56D38BCF42ull, 0x7FFFFFFFFFFFFFFFull,
                               0x7FFFFFFF80000000ull};
constexpr P256Num kOne = {1, 0, 0, 0};
constexpr P256Num kTwo = {2, 0, 0, 0};
// b in Montgomery form modulo p.
constexpr P256Num kMontB = {0xD89CDF6229C4BDDFull, 0xACF005CD78843090ull, 0xE5A220ABF7212ED6ull, 0xDC30061D04874834ull};

// Field elements below are in Montgomery form unless a comment says otherwise.
void add(P256Num& r, const P256Num& a, const P256Num& b)
{
    p256_add_mod(r, a, b, kP256Prime);
}
void sub(P256Num& r, const P256Num& a, const P256Num& b)
{
    p256_sub_mod_p(r, a, b);
}
void mul(P256Num& r, const P256Num& a, const P256Num& b)
{
    p256_mont_mul_p(r, a, b);
}
void sqr(P256Num& r, const P256Num& a)
{
    p256_mont_square_p(r, a);
}

// x^3 - 3x + b.
P256Num curve_rhs(const P256Num& x)
{
    P256Num rhs, three_x;
    sqr(rhs, x);
    mul(rhs, rhs, x);
    add(three_x, x, x);
    add(three_x, three_x, x);
    sub(rhs, rhs, three_x);
    add(rhs, rhs, kMontB);
    return rhs;
}

void cleanse_point(P256Point& p)
{
    p256_cleanse(&p, sizeof p);
}

// Doubles the Jacobian point (x, y, z) in place, for a = -3. When asked, also gives the input point again on the
// new Z, which the doubling computes anyway: (4 x y^2, 8 y^4).
void double_in_place(P256Num& x, P256Num& y, P256Num& z, P256Point* input_on_new_z)
{
    P256Num delta, gamma, beta, alpha, t1, t2;
    sqr(delta, z);
    sqr(gamma, y);
    mul(beta, x, gamma);
    sub(t1, x, delta);
    add(t2, x, delta);
    mul(alpha, t1, t2);
    add(t1, alpha, alpha);
    add(alpha, alpha, t1); // 3 (x - delta)(x + delta)

    add(t1, y, z);
    sqr(t1, t1);
    sub(t1, t1, gamma);
    sub(z, t1, delta); // (y + z)^2 - gamma - delta = 2 y z

    add(beta, beta, beta);
    add(beta, beta, beta); // 4 beta
    sqr(x, alpha);
    sub(x, x, beta);
    sub(x, x, beta); // alpha^2 - 8 beta
    sub(t1, beta, x);
    mul(t1, alpha, t1);
    sqr(t2, gamma);
    add(t2, t2, t2);
    add(t2, t2, t2);
    add(t2, t2, t2); // 8 gamma^2
    sub(y, t1, t2);  // alpha (4 beta - x3) - 8 gamma^2
    if (input_on_new_z != nullptr) *input_on_new_z = {beta, t2};
    for (P256Num* secret : {&delta, &gamma, &beta, &alpha, &t1, &t2})
        p256_cleanse(secret, sizeof *secret);
}

// Initial co-Z doubling of the Jacobian point (x, y, z): r1 = 2P and r0 = P, sharing a Z.
void cozdouble_initial(P256Point& r0, P256Point& r1, const P256Num& x, const P256Num& y, const P256Num& z)
{
    r1 = {x, y};
    P256Num new_z = z;
    double_in_place(r1.x, r1.y, new_z, &r0);
    p256_cleanse(&new_z, sizeof new_z);
}

void cswap_points(P256Point& a, P256Point& b, std::uint64_t mask)
{
    p256_cswap(a.x, b.x, mask);
    p256_cswap(a.y, b.y, mask);
}

// The co-Z ladder proper for a point with x != 0 (plain form) and 1 <= k < n; the result is in plain form.
P256Point ladder(const P256Point& plain_point, const P256Num& k, const P256Num* initial_z)
{
    const P256Point point = p256_to_mont(plain_point);
    // The ladder cannot pass through the point at infinity or add a point to its negative. That happens only for
    // k in {1, n - 2, n - 1}: n - 2 and n - 1 are computed as -(2P) and -(P), and 1 is answered with P itself.
    P256Num n_minus_1, n_minus_2, negated, kk;
    p256_sub(n_minus_1, kP256Order, kOne);
    p256_sub(n_minus_2, kP256Order, kTwo);
    const std::uint64_t negate = p256_equal_mask(k, n_minus_1) | p256_equal_mask(k, n_minus_2);
    p256_sub(negated, kP256Order, k);
    p256_select(kk, negate, negated, k);
    const std::uint64_t is_one = p256_equal_mask(kk, kOne);

    // A scalar of fixed length: k + n when that reaches 2^256, else k + 2n; bit 256 is then always set and the
    // result is unchanged, since n P is the point at infinity.
    P256Num k1, k2, scalar;
    const std::uint64_t carry = p256_add(k1, kk, kP256Order);
    p256_add(k2, k1, kP256Order);
    p256_select(scalar, 0 - carry, k1, k2);

    // A random initial Z is used as it comes: read as a Montgomery form it is just as random.
    P256Num x = point.x, y = point.y, z = kP256MontOne;
    if (initial_z != nullptr) {
        z = *initial_z;
        p256_scale_by_z(x, y, z);
    }
    P256Point r0, r1;
    cozdouble_initial(r0, r1, x, y, z);

    P256Scratch scratch;
    std::uint64_t swapped = 0;
    for (int i = 255; i >= 1; --i) {
        const std::uint64_t bit = 0 - ((scalar[i / 64] >> (i % 64)) & 1u);
        cswap_points(r0, r1, bit ^ swapped);
        swapped = bit;
        p256_cozadd_conj(r0.x, r0.y, r1.x, r1.y, scratch); // r1 = R_b + R_1-b, r0 = R_b - R_1-b
        p256_cozadd(r1.x, r1.y, r0.x, r0.y, scratch);      // r0 = 2 R_b, r1 = R_b + R_1-b
    }
    const std::uint64_t bit0 = 0 - (scalar[0] & 1u);
    cswap_points(r0, r1, bit0 ^ swapped);
    p256_cozadd_conj(r0.x, r0.y, r1.x, r1.y, scratch);

    // Now r0 = R_b - R_1-b, which is P when b = 1 and -P when b = 0, on the common Z. Comparing it with the affine
    // P gives that Z; the last addition multiplies it by (x_r0 - x_r1). The inverse of the final Z is
    // +-(y_P x_r0) / (x_P y_r0 (x_r0 - x_r1)).
    P256Num num, den, t, lambda;
    mul(num, point.y, r0.x);
    sub(t, r0.x, r1.x);
    mul(den, point.x, r0.y);
    mul(den, den, t);
    p256_neg_mod_p(t, den);
    p256_select(den, ~bit0, t, den);
    p256_mont_inverse_p(t, den);
    mul(lambda, num, t);

    p256_cozadd(r1.x, r1.y, r0.x, r0.y, scratch);
    cswap_points(r0, r1, bit0);
    p256_scale_by_z(r0.x, r0.y, lambda);
    P256Point product = p256_from_mont(r0);

    P256Point result;
    p256_select(result.x, is_one, plain_point.x, product.x);
    p256_select(result.y, is_one, plain_point.y, product.y);
    p256_neg_mod_p(t, result.y);
    p256_select(result.y, negate, t, result.y);

    cleanse_point(r0);
    cleanse_point(r1);
    cleanse_point(product);
    p256_cleanse(&scratch, sizeof scratch);
    for (P256Num* secret : {&negated, &kk, &k1, &k2, &scalar, &x, &y, &z, &num, &den, &t, &lambda})
        p256_cleanse(secret, sizeof *secret);
    return result;
}

// The terms both co-Z additions start from: A = (x2 - x1)^2, B = x1 A, C = x2 A, D = (y2 - y1)^2, t = y2 - y1.
void cozadd_terms(P256Num& a, P256Num& b, P256Num& c, P256Num& d, P256Num& t, const P256Num& x1, const P256Num& y1,
                  const P256Num& x2, const P256Num& y2)
{
    sub(t, x2, x1);
    sqr(a, t);
    mul(b, x1, a);
    mul(c, x2, a);
    sub(t, y2, y1);
    sqr(d, t);
}

} // namespace

void p256_jacobian_double(P256Jacobian& p)
{
    if (p256_is_zero_mask(p.z)) return;
    p256_double_jacobian(p.x, p.y, p.z);
}

void p256_jacobian_add_public(P256Jacobian& p, const P256Jacobian& q)
{
    if (p256_is_zero_mask(q.z)) return;
    if (p256_is_zero_mask(p.z)) {
        p = q;
        return;
    }
    P256Num z1z1, z2z2, u1, u2, s1, s2, h, r, hh, hhh, v, t;
    sqr(z1z1, p.z);
    sqr(z2z2, q.z);
    mul(u1, p.x, z2z2);
    mul(u2, q.x, z1z1);
    mul(s1, p.y, q.z);
    mul(s1, s1, z2z2);
    mul(s2, q.y, p.z);
    mul(s2, s2, z1z1);
    if (u1 == u2) {
        if (s1 == s2)
            p256_jacobian_double(p);
        else
            p = P256Jacobian{};
        return;
    }
    sub(h, u2, u1);
    sub(r, s2, s1);
    sqr(hh, h);
    mul(hhh, hh, h);
    mul(v, u1, hh);
    sqr(t, r);
    sub(t, t, hhh);
    sub(t, t, v);
    sub(p.x, t, v);
    sub(t, v, p.x);
    mul(t, r, t);
    mul(s1, s1, hhh);
    sub(p.y, t, s1);
    mul(p.z, p.z, q.z);
    mul(p.z, p.z, h);
}

P256Point p256_to_mont(const P256Point& plain)
{
    P256Point m;
    p256_to_mont_p(m.x, plain.x);
    p256_to_mont_p(m.y, plain.y);
    return m;
}

P256Point p256_from_mont(const P256Point& m)
{
    P256Point plain;
    p256_from_mont_p(plain.x, m.x);
    p256_from_mont_p(plain.y, m.y);
    return plain;
}

bool p256_point_is_zero(const P256Point& point)
{
    return (p256_is_zero_mask(point.x) & p256_is_zero_mask(point.y)) != 0;
}

void p256_scale_by_z(P256Num& x, P256Num& y, const P256Num& z)
{
    P256Num t;
    sqr(t, z);
    mul(x, x, t);
    mul(t, t, z);
    mul(y, y, t);
    p256_cleanse(&t, sizeof t);
}

void p256_double_jacobian(P256Num& x, P256Num& y, P256Num& z)
{
    double_in_place(x, y, z, nullptr);
}

void p256_cozadd(P256Num& x1, P256Num& y1, P256Num& x2, P256Num& y2, P256Scratch& scratch)
{
    P256Num &a = scratch.v[0], &b = scratch.v[1], &c = scratch.v[2], &d = scratch.v[3], &t = scratch.v[4];
    cozadd_terms(a, b, c, d, t, x1, y1, x2, y2);
    sub(x2, d, b);
    sub(x2, x2, c); // x3 = D - B - C
    sub(a, c, b);
    mul(y1, y1, a); // E = y1 (C - B)
    sub(d, b, x2);
    mul(d, t, d);
    sub(y2, d, y1); // y3 = (y2 - y1)(B - x3) - E
    x1 = b;
}

void p256_cozadd_conj(P256Num& x1, P256Num& y1, P256Num& x2, P256Num& y2, P256Scratch& scratch)
{
    P256Num &a = scratch.v[0], &b = scratch.v[1], &c = scratch.v[2], &d = scratch.v[3], &e = scratch.v[4],
            &f = scratch.v[5], &t = scratch.v[6], &s = scratch.v[7];
    cozadd_terms(a, b, c, d, t, x1, y1, x2, y2);
    sub(s, c, b);
    mul(e, y1, s);  // E = y1 (C - B)
    add(s, y1, y2); // y1 + y2
    sqr(f, s);      // F = (y1 + y2)^2

    sub(x2, d, b);
    sub(x2, x2, c); // sum: x3 = D - B - C
    sub(a, b, x2);
    mul(a, t, a);
    sub(y2, a, e); // sum: y3 = (y2 - y1)(B - x3) - E

    sub(x1, f, b);
    sub(x1, x1, c); // difference: x3' = F - B - C
    sub(a, x1, b);
    mul(a, s, a);
    sub(y1, a, e); // difference: y3' = (y1 + y2)(x3' - B) - E
}

bool p256_on_curve(const P256Point& point)
{
    if (!p256_less_mask(point.x, kP256Prime) || !p256_less_mask(point.y, kP256Prime)) return false;
    const P256Point m = p256_to_mont(point);
    P256Num lhs;
    sqr(lhs, m.y);
    return lhs == curve_rhs(m.x);
}

P256Point p256_scalar_mult(const P256Point& point, const P256Num& k, const P256Num* initial_z)
{
    if (!p256_is_zero_mask(point.x)) return ladder(point, k, initial_z);
    // A point with x = 0 (a public fact about the point) defeats the ladder's recovery of the final Z, which divides
    // by x. Such a point is never G; compute k P as (k / 2)(2 P) instead, since 2 P has x != 0.
    P256Point twice = p256_to_mont(point);
    P256Num z = kP256MontOne, zinv, half_k;
    p256_double_jacobian(twice.x, twice.y, z);
    p256_mont_inverse_p(zinv, z);
    p256_scale_by_z(twice.x, twice.y, zinv);
    p256_mul_mod_n(half_k, k, kHalfModN);
    const P256Point result = ladder(p256_from_mont(twice), half_k, initial_z);
    p256_cleanse(&half_k, sizeof half_k);
    return result;
}

std::optional<P256Point> p256_decompress(std::span<const std::uint8_t, 33> key)
{
    if (key[0] != 0x02 && key[0] != 0x03) return std::nullopt;
    P256Point point;
    point.x = p256_bytes_to_words(key.subspan<1, 32>());
    if (!p256_less_mask(point.x, kP256Prime)) return std::nullopt;
    P256Num x, root, check;
    p256_to_mont_p(x, point.x);
    const P256Num rhs = curve_rhs(x);
    p256_mont_sqrt_candidate(root, rhs);
    sqr(check, root);
    if (check != rhs) return std::nullopt; // x^3 - 3x + b has no square root: x is not on the curve
    p256_from_mont_p(point.y, root);
    if ((point.y[0] & 1u) != (key[0] & 1u)) p256_neg_mod_p(point.y, point.y);
    return point;
}

void p256_compress(const P256Point& point, std::span<std::uint8_t, 33> key)
{
    key[0] = static_cast<std::uint8_t>(2u + (point.y[0] & 1u));
    p256_words_to_bytes(point.x, key.subspan<1, 32>());
}

P256Point p256_double_scalar_mult_public(const P256Num& u1, const P256Num& u2, const P256Point& q)
{
    const P256Point g = p256_to_mont(kP256Generator), qm = p256_to_mont(q);
    P256Jacobian table[4];
    table[1] = P256Jacobian{g.x, g.y, kP256MontOne};
    table[2] = P256Jacobian{qm.x, qm.y, kP256MontOne};
    table[3] = table[1];
    p256_jacobian_add_public(table[3], table[2]);

    P256Jacobian acc;
    const unsigned bits = std::max(p256_bit_length(u1), p256_bit_length(u2));
    for (unsigned i = bits; i-- > 0;) {
        p256_jacobian_double(acc);
        const unsigned index = (p256_bit(u1, i) ? 1u : 0u) | (p256_bit(u2, i) ? 2u : 0u);
        if (index != 0) p256_jacobian_add_public(acc, table[index]);
    }
    if (p256_is_zero_mask(acc.z)) return P256Point{};
    P256Num zinv;
    p256_mont_inverse_p(zinv, acc.z);
    P256Point result{acc.x, acc.y};
    p256_scale_by_z(result.x, result.y, zinv);
    return p256_from_mont(result);
}

} // namespace mkw
