/*
 * Wraps a platform timer made on the UI loop and forwards the interval and enabled state to it.
 * Each tick runs OnTimer through the guard when one is given, and directly otherwise.
 */
#include "framework/timer.hpp"

#include "platform/system.hpp"

namespace mkw::framework {

TTimer::TTimer(std::string name, std::uint32_t interval, bool enabled, Guard guard)
    : TComponent(std::move(name)), timer_(platform::system().uiLoop().createTimer()), guard_(std::move(guard))
{
    timer_->setInterval(interval);
    timer_->setHandler([this] {
        // OnTimer is read at each tick, so setting it after construction takes effect. With none
        // set, a tick does nothing.
        if (!OnTimer) return;
        auto tick = [this] { OnTimer(this); };
        if (guard_)
            guard_(tick);
        else
            tick();
    });
    // Enabled last, so the interval and handler are in place before any tick.
    timer_->setEnabled(enabled);
}

TTimer::~TTimer() = default;

std::uint32_t TTimer::Interval() const
{
    return timer_->interval();
}
void TTimer::setInterval(std::uint32_t milliseconds)
{
    timer_->setInterval(milliseconds);
}
bool TTimer::Enabled() const
{
    return timer_->enabled();
}
void TTimer::setEnabled(bool enabled)
{
    timer_->setEnabled(enabled);
}

} // namespace mkw::framework
