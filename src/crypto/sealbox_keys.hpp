// The keys of a Seal Box envelope. Everything is derived from one 32-byte content key: a fresh random key in
// Certificate mode (each holder gets it in a stanza), the PIN's scrypt output in PIN mode (the salt is fresh for
// every envelope). Two keys are derived from it by HMAC-SHA256 under fixed labels, so that the header's
// authentication and the body's cipher never share a key.
#pragma once

#include "crypto/digest.hpp"
#include "crypto/sealbox_format.hpp"
#include "crypto/secret_bytes.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace mkw {

inline constexpr size_t kSealboxKeySize = 32;

struct SealboxKeys {
    SecretArray<kSealboxKeySize> Header; // HMAC-SHA256(content key, "MkwSealBox header key")
    SecretArray<kSealboxKeySize> Body;   // HMAC-SHA256(content key, "MkwSealBox body key")
};
void SealboxDeriveKeys(const uint8_t* contentKey, SealboxKeys& keys);

// The content key of PIN mode: scrypt of the PIN's UTF-8 bytes in Unicode normal form C with the salt and cost, 32
// bytes. False (out zero-filled) when the PIN is not well-formed UTF-8, the cost is not one a reader accepts or the
// library cannot have the memory.
bool SealboxPinKey(const std::string& pin, const std::array<uint8_t, kSealboxSaltSize>& salt,
                   const SealboxScryptCost& cost, uint8_t* contentKey);

// The header's tag: HMAC-SHA256(header key, the header's prefix).
Sha256Digest SealboxHeaderTag(const uint8_t* headerKey, const Bytes& prefix);

// The header's check: SHA-256 of the prefix followed by the tag.
Sha256Digest SealboxHeaderCheck(const Bytes& prefix, const Sha256Digest& tag);

} // namespace mkw
