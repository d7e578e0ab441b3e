#pragma once

#include "platform/clock.hpp"

namespace mkw::sim {

// Time that moves only when the UI loop advances it. It starts at a fixed moment, so runs are repeatable.
class VirtualClock : public platform::Clock {
public:
    // 2026-03-02 09:00:00 UTC, a Monday.
    static constexpr std::int64_t kStartUnixSeconds = 1772442000;

    std::chrono::system_clock::time_point now() const override;
    std::uint64_t tickMilliseconds() const override { return elapsed_; }

    void advanceTo(std::uint64_t milliseconds);

private:
    std::uint64_t elapsed_ = 0;
};

} // namespace mkw::sim
