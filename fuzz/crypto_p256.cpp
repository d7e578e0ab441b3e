// Point decompression, signature verification and ECDH on arbitrary bytes: a 33-byte public key, a 32-byte digest
// and a 64-byte signature, zero-padded when the input is shorter.
#include "crypto/p256.hpp"
#include "crypto/p256_point.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t buffer[33 + 32 + 64] = {};
    std::memcpy(buffer, data, std::min(size, sizeof buffer));
    mkw::TECCPublicKey key;
    std::array<std::uint8_t, 32> digest;
    mkw::TECCSignature signature;
    std::memcpy(key.data(), buffer, 33);
    std::memcpy(digest.data(), buffer + 33, 32);
    std::memcpy(signature.data(), buffer + 65, 64);

    const auto point = mkw::p256_decompress(key);
    if (point) {
        // Whatever is accepted lies on the curve and compresses back to the same bytes.
        mkw::TECCPublicKey again;
        mkw::p256_compress(*point, again);
        if (!mkw::p256_on_curve(*point) || again != key) std::abort();
    }
    // One expensive operation per input, chosen by the last digest bit, to keep the fuzzer quick.
    if ((digest[31] & 1u) == 0) {
        if (mkw::ecdsa_verify(key, digest, signature) && !point) std::abort();
    } else {
        // The digest doubles as a private key for ECDH against the public key.
        mkw::TECCPrivateKey d;
        std::memcpy(d.data(), digest.data(), 32);
        std::array<std::uint8_t, 32> secret;
        if (mkw::ecdh_shared_secret(key, d, secret) && !point) std::abort();
    }
    return 0;
}
