// The random source of keys, nonces and serial numbers. By default it is the process-wide generator of the
// platform's cryptographic library; tests put a fixed source in its place to reproduce known keys and nonces.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>

namespace mkw {

// Fills the whole buffer and answers true, or answers false when no random bytes could be had.
using EccRandomSource = std::function<bool(std::span<std::uint8_t>)>;

// Fills the buffer from the current source. On failure the buffer is zero-filled and the answer is false, so an
// unfilled buffer is never mistaken for a random one.
bool ecc_random_bytes(std::span<std::uint8_t> out);
bool ecc_fill_random(std::span<std::uint8_t, 32> out);

// Replaces the source for the whole process and returns the one it replaces; an empty source restores the default.
EccRandomSource SetEccRandomSource(EccRandomSource source);

// Puts a source in place for the lifetime of the object.
class ScopedEccRandomSource {
public:
    explicit ScopedEccRandomSource(EccRandomSource source) : previous_(SetEccRandomSource(std::move(source))) {}
    ~ScopedEccRandomSource() { SetEccRandomSource(std::move(previous_)); }
    ScopedEccRandomSource(const ScopedEccRandomSource&) = delete;
    ScopedEccRandomSource& operator=(const ScopedEccRandomSource&) = delete;

private:
    EccRandomSource previous_;
};

} // namespace mkw
