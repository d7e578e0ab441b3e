#pragma once

#include "crypto/secret_bytes.hpp"

#include <cstdint>

namespace mkw {

// DER form of a 64-byte P-256 signature (r then s, 32 bytes each, big-endian): a SEQUENCE of two INTEGERs in their
// minimal encoding, leading zero bytes removed and one zero byte put back in front of a first byte of 80 or more.
Bytes SignatureToDer(const uint8_t* signature64);

} // namespace mkw
