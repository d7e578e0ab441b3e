#pragma once

#include <cstdint>
#include <string>

namespace mkw {

// Salts the ECIES key derivation uses when the caller passes an empty salt text.
inline constexpr char kEciesKdfDefaultSalt[] = "ekdf";
inline constexpr char kEciesMacDefaultSalt[] = "emac";

// Derives 32 bytes from the 32-byte shared secret by PBKDF2-HMAC-SHA256: the salt is the UTF-8 text `salt`, or
// `defaultSalt` when that is empty; a round count of 1 or less means one round.
bool EciesDerive(const uint8_t* secret32, const std::string& salt, const char* defaultSalt, int rounds, uint8_t* out32);

} // namespace mkw
