/*
 * Fires virtual timers on a virtual clock. Each SimTimer enters its loop's list when made and
 * leaves it when destroyed, and the loop's destructor detaches timers that outlive it. advance()
 * repeatedly picks the earliest armed timer due within the span, moves the clock there and runs
 * its handler.
 */
#include "sim/ui_loop.hpp"

#include <algorithm>
#include <stdexcept>

namespace mkw::sim {

class UiLoop::SimTimer : public platform::Timer {
public:
    SimTimer(UiLoop& loop, std::uint64_t sequence) : loop_(&loop), sequence_(sequence) { loop.timers_.push_back(this); }

    ~SimTimer() override
    {
        if (loop_) std::erase(loop_->timers_, this);
    }

    void setInterval(std::uint32_t milliseconds) override
    {
        if (milliseconds == interval_) return;
        interval_ = milliseconds;
        // A change counts from now: a 500 ms timer enabled at tick 1200 is due at 1700.
        restart();
    }
    std::uint32_t interval() const override { return interval_; }

    void setEnabled(bool enabled) override
    {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        restart();
    }
    bool enabled() const override { return enabled_; }

    void setHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

private:
    friend class UiLoop;

    void restart()
    {
        if (loop_) dueAt_ = loop_->clock_.tickMilliseconds() + interval_;
    }
    // Disabled, zero-interval or handler-less timers neither fire nor count as enabled.
    bool armed() const { return enabled_ && interval_ > 0 && handler_; }

    UiLoop* loop_;
    std::uint64_t sequence_;
    std::uint32_t interval_ = 1000;
    bool enabled_ = false;
    std::uint64_t dueAt_ = 0;
    std::function<void()> handler_;
};

UiLoop::UiLoop(VirtualClock& clock) : clock_(clock) {}

UiLoop::~UiLoop()
{
    for (SimTimer* timer : timers_)
        timer->loop_ = nullptr;
}

std::unique_ptr<platform::Timer> UiLoop::createTimer()
{
    return std::make_unique<SimTimer>(*this, nextSequence_++);
}

std::size_t UiLoop::enabledTimerCount() const
{
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const SimTimer* timer) { return timer->armed(); }));
}

void UiLoop::advance(std::uint64_t milliseconds)
{
    if (running_) throw std::logic_error("the UI loop cannot be advanced from inside a handler");
    const std::uint64_t end = clock_.tickMilliseconds() + milliseconds;
    running_ = true;
    try {
        for (;;) {
            SimTimer* next = nullptr;
            for (SimTimer* timer : timers_) {
                if (!timer->armed() || timer->dueAt_ > end) continue;
                if (!next || timer->dueAt_ < next->dueAt_ ||
                    (timer->dueAt_ == next->dueAt_ && timer->sequence_ < next->sequence_))
                    next = timer;
            }
            if (!next) break;
            // A due time already behind the clock fires at the current time instead of moving the
            // clock back, which advanceTo refuses.
            clock_.advanceTo(std::max(clock_.tickMilliseconds(), next->dueAt_));
            // Rescheduled from the firing, before the handler runs, so the handler may still
            // change it: a 1000 ms timer firing at 1000 is next due at 2000, and fires again
            // within this call if end allows.
            next->dueAt_ = clock_.tickMilliseconds() + next->interval_;
            // A copy: the handler may destroy its own timer.
            std::function<void()> handler = next->handler_;
            try {
                handler();
            } catch (...) {
                if (errorHandler_) errorHandler_(std::current_exception());
            }
        }
    } catch (...) {
        // Reset before an exception escaping the error handler propagates, so later advance calls
        // are not refused as nested.
        running_ = false;
        throw;
    }
    clock_.advanceTo(end);
    running_ = false;
}

} // namespace mkw::sim
