/*
 * Supplies random bytes for the ECC code from a replaceable process-wide source held in a
 * function-local static. When no source is set, OpenSSL's RAND_bytes is used. On any failure the
 * buffer is wiped with OPENSSL_cleanse.
 */
#include "crypto/ecc_random.hpp"

#include <algorithm>
#include <climits>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace mkw {
namespace {

bool platform_random(std::span<std::uint8_t> out)
{
    // The generator takes an int count; larger requests are served in pieces.
    while (!out.empty()) {
        // Each call to RAND_bytes covers at most INT_MAX bytes, and the loop repeats until the
        // whole span is filled.
        const std::size_t piece = std::min<std::size_t>(out.size(), INT_MAX);
        if (RAND_bytes(out.data(), static_cast<int>(piece)) != 1) return false;
        out = out.subspan(piece);
    }
    return true;
}

EccRandomSource& current_source()
{
    static EccRandomSource source;
    return source;
}

} // namespace

bool ecc_random_bytes(std::span<std::uint8_t> out)
{
    const EccRandomSource& source = current_source();
    const bool filled = source ? source(out) : platform_random(out);
    if (!filled) OPENSSL_cleanse(out.data(), out.size());
    return filled;
}

bool ecc_fill_random(std::span<std::uint8_t, 32> out)
{
    return ecc_random_bytes(out);
}

EccRandomSource SetEccRandomSource(EccRandomSource source)
{
    // The old source is moved out before the new one goes in, which lets ScopedEccRandomSource put
    // it back.
    EccRandomSource previous = std::move(current_source());
    current_source() = std::move(source);
    return previous;
}

} // namespace mkw
