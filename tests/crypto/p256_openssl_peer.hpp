// OpenSSL's libcrypto as the independent peer of the P-256 primitives in tests.
#pragma once

#include "crypto/p256.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mkw::test {

std::optional<TECCPublicKey> peer_public_key(const TECCPrivateKey& privateKey);
// False when the peer refuses the public key or the private key.
std::optional<std::array<std::uint8_t, 32>> peer_ecdh(const TECCPublicKey& publicKey, const TECCPrivateKey& privateKey);
// True when the peer can decode the 33 bytes as a point of the curve.
bool peer_accepts_point(std::span<const std::uint8_t> encoded);
TECCSignature peer_sign(const TECCPrivateKey& privateKey, std::span<const std::uint8_t, 32> digest);
bool peer_verify(const TECCPublicKey& publicKey, std::span<const std::uint8_t, 32> digest,
                 const TECCSignature& signature);

std::vector<std::uint8_t> from_hex(const std::string& hex);
std::string to_hex(std::span<const std::uint8_t> bytes);
template <std::size_t N> std::array<std::uint8_t, N> hex_array(const std::string& hex)
{
    const auto bytes = from_hex(hex);
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N && i < bytes.size(); ++i)
        out[i] = bytes[i];
    return out;
}
std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> data);

} // namespace mkw::test
