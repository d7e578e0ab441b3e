// The four elliptic-curve primitives on P-256 with compressed public keys: key generation, ECDH, ECDSA signing and
// verification. They work on fixed-size big-endian byte arrays, answer true on success and false on failure, and
// never raise. Key generation, ECDH and signing draw their randomness from ecc_fill_random.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace mkw {

using TECCPublicKey = std::array<std::uint8_t, 33>;  // 02 or 03 (parity of y), then x
using TECCPrivateKey = std::array<std::uint8_t, 32>; // the private scalar
using TECCSignature = std::array<std::uint8_t, 64>;  // r then s

// A new key pair. False when the random source fails or 16 draws in a row were unusable; the outputs are then
// left untouched.
bool ecc_make_key(TECCPublicKey& publicKey, TECCPrivateKey& privateKey);

// The x coordinate of d Q as the 32-byte shared secret. False, with the secret zero-filled, when the public key is
// not a point of the curve, the private key is 0 or at least n, or the random source fails.
bool ecdh_shared_secret(const TECCPublicKey& publicKey, const TECCPrivateKey& privateKey,
                        std::span<std::uint8_t, 32> secret);

// Signs a 32-byte digest with a fresh random nonce. False when the private key is 0 or at least n, the random
// source fails, or 16 attempts failed; the signature is then left untouched.
bool ecdsa_sign(const TECCPrivateKey& privateKey, std::span<const std::uint8_t, 32> digest, TECCSignature& signature);

// True when the signature over the digest is valid for the public key.
bool ecdsa_verify(const TECCPublicKey& publicKey, std::span<const std::uint8_t, 32> digest,
                  const TECCSignature& signature);

} // namespace mkw
