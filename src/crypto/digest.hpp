#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mkw {

using Sha256Digest = std::array<uint8_t, 32>;
using Sha1Digest = std::array<uint8_t, 20>;
using Md5Digest = std::array<uint8_t, 16>;

Sha256Digest Sha256(const void* data, size_t size);
// SHA-1 only where a format fixes it (the configuration's signature); never for new protection.
Sha1Digest Sha1(const void* data, size_t size);
Md5Digest Md5(const void* data, size_t size);

// HMAC-SHA256 of data under key.
Sha256Digest HmacSha256(const void* key, size_t keySize, const void* data, size_t size);

// PBKDF2 with HMAC-SHA256, one 32-byte output block; a round count below 1 counts as 1.
// Returns false only when the library refuses the call.
bool Pbkdf2HmacSha256(const void* password, size_t passwordSize, const void* salt, size_t saltSize, int rounds,
                      uint8_t* out32);

// Hexadecimal text of bytes, high nibble first.
std::string HexLower(const void* data, size_t size);
std::string HexUpper(const void* data, size_t size);

// Reads 2*size hexadecimal digits (either case) from the start of text into out; false when text is shorter or holds
// another character among them.
bool HexToBytes(const std::string& text, uint8_t* out, size_t size);

} // namespace mkw
