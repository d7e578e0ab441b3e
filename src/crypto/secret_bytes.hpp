#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <openssl/crypto.h>
#include <string>
#include <vector>

namespace mkw {

using Bytes = std::vector<uint8_t>;

// Overwrites a buffer with zeros in a way the optimiser may not drop.
inline void WipeMemory(void* data, size_t size)
{
    if (data != nullptr && size > 0) OPENSSL_cleanse(data, size);
}

// Zero-fills the whole capacity of a byte string and leaves it empty.
inline void WipeBytes(Bytes& bytes)
{
    bytes.resize(bytes.capacity());
    WipeMemory(bytes.data(), bytes.size());
    bytes.clear();
}

// Zero-fills a text holding a secret (a password) and leaves it empty.
inline void WipeText(std::string& text)
{
    WipeMemory(text.data(), text.size());
    text.clear();
}

// Constant-time comparison of two buffers of the same size.
inline bool EqualConstantTime(const void* a, const void* b, size_t size)
{
    return CRYPTO_memcmp(a, b, size) == 0;
}

// A fixed-size buffer for key material that is zero-filled when it goes out of scope.
template <size_t N> class SecretArray {
public:
    SecretArray() { bytes_.fill(0); }
    SecretArray(const SecretArray&) = delete;
    SecretArray& operator=(const SecretArray&) = delete;
    ~SecretArray() { WipeMemory(bytes_.data(), N); }

    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    static constexpr size_t size() { return N; }
    uint8_t& operator[](size_t i) { return bytes_[i]; }
    const uint8_t& operator[](size_t i) const { return bytes_[i]; }

private:
    std::array<uint8_t, N> bytes_;
};

// Zero-fills a byte string when the scope ends, whatever way it ends.
class WipeOnExit {
public:
    explicit WipeOnExit(Bytes& bytes) : bytes_(bytes) {}
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;
    ~WipeOnExit() { WipeBytes(bytes_); }

private:
    Bytes& bytes_;
};

// Zero-fills a secret text when the scope ends, whatever way it ends.
class WipeTextOnExit {
public:
    explicit WipeTextOnExit(std::string& text) : text_(text) {}
    WipeTextOnExit(const WipeTextOnExit&) = delete;
    WipeTextOnExit& operator=(const WipeTextOnExit&) = delete;
    ~WipeTextOnExit() { WipeText(text_); }

private:
    std::string& text_;
};

} // namespace mkw
