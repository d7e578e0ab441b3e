// The body of a Seal Box envelope: the content cut into chunks of kSealboxChunkSize plain bytes (the last one
// shorter, possibly empty when the content is), each sealed with AES-256-GCM under the body key and followed by its
// 16-byte tag. The nonce of chunk i is i as 8 little-endian bytes, three zero bytes and a final flag (1 for the
// last chunk, 0 otherwise); the associated data of every chunk is the header's check, the digest of the whole header.
// So a chunk cannot move to another place or another envelope, and a body cut after any chunk lacks its final flag.
#pragma once

#include "crypto/digest.hpp"
#include "crypto/sealbox_format.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace mkw {

// Seals all of plain into envelope. Raises EECCException when the plain stream fails, the envelope cannot be
// written or the cipher library refuses. Memory use is one chunk, whatever the size.
void SealboxSealBody(std::istream& plain, std::ostream& envelope, const uint8_t* bodyKey, const Sha256Digest& aad);

// Opens the chunks from the stream's position to its end, writing each chunk to plain once it authenticated.
// Damaged for a chunk that does not authenticate, a body that ends without its final chunk or goes on after it;
// IoError when reading or writing fails. After a failure plain holds the chunks that came before it.
SealboxResult SealboxOpenBody(std::istream& envelope, std::ostream& plain, const uint8_t* bodyKey,
                              const Sha256Digest& aad);

} // namespace mkw
