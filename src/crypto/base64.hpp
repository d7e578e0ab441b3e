#pragma once

#include "crypto/secret_bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mkw {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(const void* data, size_t size);
inline std::string Base64Encode(const Bytes& bytes)
{
    return Base64Encode(bytes.data(), bytes.size());
}

// Decodes standard Base64. A text whose length is not a multiple of 4, or that holds any character outside the
// alphabet or a misplaced "=", decodes to nothing: the result is false and out is empty.
bool Base64Decode(std::string_view text, Bytes& out);

} // namespace mkw
