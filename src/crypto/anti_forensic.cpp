/*
 * Splits a secret into random stripes plus one computed block so that recovering it needs every
 * stripe, and merges that form back. Both directions run the same chain: a running block d starts
 * at zero, and each stripe is XORed into d and then diffused by hashing. The last block is the
 * secret XORed with the final d, so AFMerge must replay the same stripes in the same order.
 */
#include "crypto/anti_forensic.hpp"

#include "crypto/aes_modes.hpp"
#include "crypto/digest.hpp"

#include <algorithm>
#include <cstring>
#include <openssl/evp.h>

namespace mkw {

namespace {

// Replaces each 32-byte slice j of x by SHA-256 of the big-endian number j followed by the slice; a final shorter
// slice takes the first bytes of its hash.
void Diffuse(uint8_t* x, size_t n)
{
    // Four counter bytes and at most one 32-byte slice, the length of a SHA-256 digest, so each
    // hash can replace its slice in place.
    uint8_t block[4 + 32];
    for (size_t j = 0, offset = 0; offset < n; ++j, offset += 32) {
        const size_t r = std::min<size_t>(32, n - offset);
        block[0] = static_cast<uint8_t>(j >> 24);
        block[1] = static_cast<uint8_t>(j >> 16);
        block[2] = static_cast<uint8_t>(j >> 8);
        block[3] = static_cast<uint8_t>(j);
        std::memcpy(block + 4, x + offset, r);
        Sha256Digest h = Sha256(block, 4 + r);
        std::memcpy(x + offset, h.data(), r);
        WipeMemory(h.data(), h.size());
    }
    WipeMemory(block, sizeof block);
}

void XorInto(uint8_t* d, const uint8_t* s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        d[i] ^= s[i];
}

} // namespace

bool AFSplit(const uint8_t* secret, size_t n, int stripes, Bytes& out)
{
    WipeBytes(out);
    if (stripes < 0 || n == 0) return false;
    const size_t s = static_cast<size_t>(stripes);
    // With 3 stripes and n = 16, out holds 64 bytes: random stripes at offsets 0, 16 and 32, and
    // the computed block at 48.
    out.resize((s + 1) * n);
    Bytes d(n, 0);
    WipeOnExit wipeD(d);
    for (size_t k = 0; k < s; ++k) {
        uint8_t* stripe = out.data() + k * n;
        if (!FillRandomBytes(stripe, n)) {
            WipeBytes(out);
            return false;
        }
        XorInto(d.data(), stripe, n);
        Diffuse(d.data(), n);
    }
    uint8_t* last = out.data() + s * n;
    std::memcpy(last, secret, n);
    XorInto(last, d.data(), n);
    return true;
}

bool AFMerge(const uint8_t* split, size_t m, uint8_t* secret, size_t n)
{
    if (split == nullptr || n == 0 || m == 0 || m % n != 0) return false;
    const size_t t = m / n;
    Bytes d(n, 0);
    WipeOnExit wipeD(d);
    // Only the first t - 1 blocks feed d; the last one is not diffused, since it is the secret
    // XORed with d.
    for (size_t k = 0; k + 1 < t; ++k) {
        XorInto(d.data(), split + k * n, n);
        Diffuse(d.data(), n);
    }
    const uint8_t* last = split + (t - 1) * n;
    for (size_t i = 0; i < n; ++i)
        secret[i] = static_cast<uint8_t>(last[i] ^ d[i]);
    return true;
}

} // namespace mkw
