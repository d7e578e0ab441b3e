#pragma once

#include "platform/ui_loop.hpp"
#include "sim/virtual_clock.hpp"

#include <exception>
#include <functional>
#include <vector>

namespace mkw::sim {

// The host's message loop on a virtual clock. Timers fire only inside advance(), in due order (ties in the order
// the timers were created), each at its due moment of the clock; never inside another handler.
class UiLoop : public platform::UiLoop {
public:
    explicit UiLoop(VirtualClock& clock);
    ~UiLoop() override;

    std::unique_ptr<platform::Timer> createTimer() override;

    // Runs the loop for a span of virtual time. Raises std::logic_error when called from a handler.
    void advance(std::uint64_t milliseconds);
    bool running() const { return running_; }

    // Receives an exception that escaped a timer handler; the loop goes on. Unset, the exception is swallowed.
    void setErrorHandler(std::function<void(std::exception_ptr)> handler) { errorHandler_ = std::move(handler); }

    std::size_t enabledTimerCount() const;

    class SimTimer;

private:
    friend class SimTimer;
    VirtualClock& clock_;
    std::vector<SimTimer*> timers_;
    std::uint64_t nextSequence_ = 0;
    bool running_ = false;
    std::function<void(std::exception_ptr)> errorHandler_;
};

} // namespace mkw::sim
