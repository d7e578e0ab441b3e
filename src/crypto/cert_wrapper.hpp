// One call each for what the certificate commands need of the certificate classes: encryption for a public
// certificate file, decryption with a private key file, and a new key pair left as its two files. Every call uses the
// system's fixed salts and round counts, so that what one user encrypts the other can open.
#pragma once

#include "crypto/secret_bytes.hpp"

#include <cstdint>
#include <string>

namespace mkw {

// The key derivations of the ECIES messages (salts as UTF-8 bytes; the MAC salt holds one non-ASCII character).
inline constexpr const char* kWrapperKdfSalt = "Rw7pQx2Lm4Nc8Vb1Ty6Hs3Kd5Gf9!Ja@";
inline constexpr int32_t kWrapperKdfRounds = 104;
inline constexpr const char* kWrapperMacSalt = "Pw3xRv8#kqLs2Ye\u00A4t5Kc9Vd3WbXmNqZr";
inline constexpr int32_t kWrapperMacRounds = 143;
// The private key file: PBKDF2 rounds and anti-forensic stripes.
inline constexpr int32_t kKeyFileRounds = 61234;
inline constexpr int kKeyFileStripes = 64;

inline constexpr const char* kPublicExtension = ".public";
inline constexpr const char* kPrivateExtension = ".private";

// True when name is a file name of its own: not empty, not "." or "..", without a path delimiter ("/", "\\" or
// ":") or a zero character, so that folder + name stays in the folder.
bool IsPlainFileName(const std::string& name);

// The ECIES encryption of Plain for the certificate in the public certificate file pubFile; empty when that file
// cannot be loaded. Plain is zero-filled (its length kept) before the function returns, also when it raises.
Bytes ECCEncryptWithCert(Bytes& Plain, const std::string& pubFile);

// Enc decrypted with the private key file privFile opened with password (UTF-8); empty when the key file cannot be
// opened or the message cannot be decrypted. Enc is zero-filled (its length kept) before the function returns.
Bytes ECCDecryptWithKey(Bytes& Enc, const std::string& privFile, const std::string& password);

// Creates a self-signed key pair for address and leaves "<address>.public" and "<address>.private" in folder (a
// folder name ending with a path delimiter), replacing the files of an earlier pair. True when both files stand
// under these names. Both are readable by their owner alone. An address that is not a plain file name (one with a
// path delimiter, "." or "..") is refused, and so are new files that cannot be written or put in place: then the
// existing files of the address stay as they were. The two files are replaced as one (key_pair_files.hpp): after a
// process ended at any point, the address has its old pair or its new one.
bool ECCCreateKeyFiles(const std::string& folder, const std::string& address, const std::string& password);

// What a private key file is before any password is tried: missing (no regular file of that name), damaged (more
// than kKeyFileMaxSize bytes, or a length no key file has: 48 bytes or fewer, or not a multiple of 16 after its
// header and salt), or whole as far as its length tells. Damage within the encrypted part cannot be told from a
// wrong password.
enum class KeyFileCondition { Missing, Damaged, Whole };
KeyFileCondition ECCKeyFileCondition(const std::string& privFile);

} // namespace mkw
