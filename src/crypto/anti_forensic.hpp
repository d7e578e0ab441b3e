#pragma once

#include "crypto/secret_bytes.hpp"

#include <cstddef>
#include <cstdint>

namespace mkw {

// Anti-forensic split of a secret of n bytes into `stripes` random stripes followed by one computed block, so
// (stripes + 1) * n bytes: the secret can only be recovered from every byte of the split form. With 0 stripes the
// split form is the secret itself. False, with out empty, when the random source fails or stripes is negative.
bool AFSplit(const uint8_t* secret, size_t n, int stripes, Bytes& out);

// Merges a split form of m bytes back into the n bytes of secret; m must be a non-zero multiple of n.
bool AFMerge(const uint8_t* split, size_t m, uint8_t* secret, size_t n);

} // namespace mkw
