#pragma once

#include <chrono>
#include <cstdint>

namespace mkw::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // The wall-clock time.
    virtual std::chrono::system_clock::time_point now() const = 0;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::uint64_t tickMilliseconds() const = 0;
};

} // namespace mkw::platform
