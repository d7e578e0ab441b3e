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

// Wiping, for each kind of secret a guard may hold: byte strings and texts (UTF-8 or UTF-16) are zero-filled and
// emptied, fixed-size keys are zero-filled.
inline void WipeSecret(Bytes& bytes)
{
    WipeBytes(bytes);
}
inline void WipeSecret(std::string& text)
{
    WipeText(text);
}
// UTF-16 units of a secret text (a PIN on its way to normalisation): zero-filled over their whole capacity, then
// emptied.
inline void WipeSecret(std::u16string& units)
{
    units.resize(units.capacity());
    WipeMemory(units.data(), units.size() * sizeof(char16_t));
    units.clear();
}
template <size_t N> void WipeSecret(std::array<uint8_t, N>& key)
{
    WipeMemory(key.data(), N);
}

// Zero-fills a byte string in place and keeps its length, for buffers handed back to a caller who expects them so.
inline void ZeroFillKeepingLength(Bytes& bytes)
{
    WipeMemory(bytes.data(), bytes.size());
}

// Wipes a secret when the scope ends, whatever way it ends: with WipeSecret, or with the wiping function given.
template <class Secret, void (*Wipe)(Secret&) = static_cast<void (*)(Secret&)>(WipeSecret)> class WipeOnExit {
public:
    explicit WipeOnExit(Secret& secret) : secret_(secret) {}
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;
    ~WipeOnExit() { Wipe(secret_); }

private:
    Secret& secret_;
};

// The name the add-in's units use for a guard over a secret text.
using WipeTextOnExit = WipeOnExit<std::string>;

} // namespace mkw
