// Multiples of the base point G by a fixed-base comb: k G = sum over the 64 nibbles d_i of k of d_i 16^i G, with
// d 16^i G (d = 1..15) taken from a table computed once per process.
#include "crypto/p256_point.hpp"

#include <initializer_list>
#include <memory>
#include <vector>

namespace mkw {
namespace {

constexpr int kWindows = 64;
constexpr int kEntries = 15;

struct BaseTable {
    P256Point entry[kWindows][kEntries]; // affine, Montgomery form
};

std::unique_ptr<BaseTable> build_table()
{
    // All entries in Jacobian form first, then to affine with a single inversion (Montgomery's trick).
    std::vector<P256Jacobian> points(kWindows * kEntries);
    const P256Point g = p256_to_mont(kP256Generator);
    P256Jacobian base{g.x, g.y, kP256MontOne};
    for (int w = 0; w < kWindows; ++w) {
        P256Jacobian multiple = base;
        for (int d = 0; d < kEntries; ++d) {
            points[w * kEntries + d] = multiple;
            p256_jacobian_add_public(multiple, base);
        }
        for (int s = 0; s < 4; ++s)
            p256_jacobian_double(base);
    }
    std::vector<P256Num> prefix(points.size());
    P256Num running = kP256MontOne;
    for (std::size_t i = 0; i < points.size(); ++i) {
        prefix[i] = running;
        p256_mont_mul_p(running, running, points[i].z);
    }
    P256Num inverse;
    p256_mont_inverse_p(inverse, running); // 1 / (z_0 z_1 ... z_last)
    auto table = std::make_unique<BaseTable>();
    for (std::size_t i = points.size(); i-- > 0;) {
        P256Num zinv;
        p256_mont_mul_p(zinv, inverse, prefix[i]);
        p256_mont_mul_p(inverse, inverse, points[i].z);
        P256Point& out = table->entry[i / kEntries][i % kEntries];
        out = {points[i].x, points[i].y};
        p256_scale_by_z(out.x, out.y, zinv);
    }
    return table;
}

const BaseTable& base_table()
{
    static const std::unique_ptr<BaseTable> table = build_table();
    return *table;
}

// Mixed addition acc + (x2, y2, 1), for acc != +-(x2, y2) and neither at infinity; the callers mask those cases.
void add_mixed(P256Jacobian& r, const P256Jacobian& acc, const P256Point& q, P256Scratch& scratch)
{
    P256Num &z1z1 = scratch.v[0], &u2 = scratch.v[1], &s2 = scratch.v[2], &h = scratch.v[3], &hh = scratch.v[4],
            &hhh = scratch.v[5], &rr = scratch.v[6], &v = scratch.v[7], &t = scratch.v[8];
    p256_mont_square_p(z1z1, acc.z);
    p256_mont_mul_p(u2, q.x, z1z1);
    p256_mont_mul_p(s2, q.y, acc.z);
    p256_mont_mul_p(s2, s2, z1z1);
    p256_sub_mod_p(h, u2, acc.x);
    p256_sub_mod_p(rr, s2, acc.y);
    p256_mont_square_p(hh, h);
    p256_mont_mul_p(hhh, hh, h);
    p256_mont_mul_p(v, acc.x, hh);
    p256_mont_square_p(t, rr);
    p256_sub_mod_p(t, t, hhh);
    p256_sub_mod_p(t, t, v);
    p256_sub_mod_p(r.x, t, v); // r^2 - h^3 - 2 x1 h^2
    p256_sub_mod_p(t, v, r.x);
    p256_mont_mul_p(t, rr, t);
    p256_mont_mul_p(hhh, acc.y, hhh);
    p256_sub_mod_p(r.y, t, hhh); // r (x1 h^2 - x3) - y1 h^3
    p256_mont_mul_p(r.z, acc.z, h);
}

void select_point(P256Point& r, std::uint64_t mask, const P256Point& a)
{
    p256_select(r.x, mask, a.x, r.x);
    p256_select(r.y, mask, a.y, r.y);
}

} // namespace

P256Point p256_scalar_mult_base(const P256Num& k)
{
    // With k < n, the partial sum before window i is below 16^i and the entry added is a multiple of 16^i no larger
    // than what is left of k, so the two are never equal or opposite: only the empty sum and the digit 0 need care.
    const BaseTable& table = base_table();
    P256Jacobian acc{};
    std::uint64_t acc_empty = ~std::uint64_t{0};
    P256Point entry;
    P256Jacobian sum;
    P256Scratch scratch;
    for (int w = 0; w < kWindows; ++w) {
        const unsigned digit = static_cast<unsigned>(k[w / 16] >> (4 * (w % 16))) & 15u;
        entry = {};
        for (unsigned d = 1; d <= kEntries; ++d) {
            const std::uint64_t hit = 0 - static_cast<std::uint64_t>(((d ^ digit) - 1u) >> 31); // d == digit
            select_point(entry, hit, table.entry[w][d - 1]);
        }
        const std::uint64_t has_digit = 0 - static_cast<std::uint64_t>((0u - digit) >> 31); // digit != 0
        add_mixed(sum, acc, entry, scratch);
        // Empty sum: the entry itself. Digit 0: the sum unchanged.
        p256_select(sum.x, acc_empty, entry.x, sum.x);
        p256_select(sum.y, acc_empty, entry.y, sum.y);
        p256_select(sum.z, acc_empty, kP256MontOne, sum.z);
        p256_select(acc.x, has_digit, sum.x, acc.x);
        p256_select(acc.y, has_digit, sum.y, acc.y);
        p256_select(acc.z, has_digit, sum.z, acc.z);
        acc_empty &= ~has_digit;
    }
    P256Num zinv;
    p256_mont_inverse_p(zinv, acc.z);
    P256Point result{acc.x, acc.y};
    p256_scale_by_z(result.x, result.y, zinv);
    const P256Point plain = p256_from_mont(result);
    p256_cleanse(&acc, sizeof acc);
    p256_cleanse(&sum, sizeof sum);
    p256_cleanse(&scratch, sizeof scratch);
    p256_cleanse(&entry, sizeof entry);
    p256_cleanse(&result, sizeof result);
    p256_cleanse(&zinv, sizeof zinv);
    return plain;
}

} // namespace mkw
