/*
 * Hashes the bytes with SHA-1 and writes the digest as upper-case hexadecimal.
 */
#include "addin/config/sha1_hex.hpp"

#include "crypto/digest.hpp"

namespace mkw::addin {

std::string sha1Hex(std::string_view bytes)
{
    const Sha1Digest digest = Sha1(bytes.data(), bytes.size());
    return HexUpper(digest.data(), digest.size());
}

} // namespace mkw::addin
