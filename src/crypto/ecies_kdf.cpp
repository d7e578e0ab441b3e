/*
 * Picks the salt bytes, then hands the 32-byte secret to PBKDF2-HMAC-SHA256 for a 32-byte key.
 */
#include "crypto/ecies_kdf.hpp"

#include "crypto/digest.hpp"

#include <cstring>

namespace mkw {

bool EciesDerive(const uint8_t* secret32, const std::string& salt, const char* defaultSalt, int rounds, uint8_t* out32)
{
    // An empty salt text falls back to the default C string's bytes.
    const char* saltBytes = salt.empty() ? defaultSalt : salt.data();
    const size_t saltSize = salt.empty() ? std::strlen(defaultSalt) : salt.size();
    return Pbkdf2HmacSha256(secret32, 32, saltBytes, saltSize, rounds, out32);
}

} // namespace mkw
