#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace mkw::platform {

// A message-loop timer: it fires on the UI thread, only while the loop runs, never inside another handler. Enabling
// it (or changing the interval while enabled) starts a full interval; it then fires every interval until disabled.
// An interval of 0 never fires.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setInterval(std::uint32_t milliseconds) = 0;
    virtual std::uint32_t interval() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    virtual void setHandler(std::function<void()> handler) = 0;
};

class UiLoop {
public:
    virtual ~UiLoop() = default;
    // A new timer, disabled, interval 1000 ms.
    virtual std::unique_ptr<Timer> createTimer() = 0;
};

} // namespace mkw::platform
