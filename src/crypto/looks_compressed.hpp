// Recognises data that is already compressed (archives, images, audio, video) from its first bytes.
#pragma once

#include <cstddef>

namespace mkw {

// True when the data begins like a known compressed format; always false for a null pointer or 8 bytes or fewer.
bool LooksCompressed(const void* data, std::size_t len) noexcept;

} // namespace mkw
