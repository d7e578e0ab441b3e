#pragma once

#include "framework/component.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace mkw::platform {
class Timer;
}

namespace mkw::framework {

// A message-loop timer component. Its handler runs inside the owner's handler guard, so an exception it raises is
// reported in the add-in's error box and the timer goes on as the handler left it.
class TTimer : public TComponent {
public:
    using Guard = std::function<void(const std::function<void()>&)>;

    // Creates the timer on the process's UI loop.
    TTimer(std::string name, std::uint32_t interval, bool enabled, Guard guard);
    ~TTimer() override;

    std::uint32_t Interval() const;
    void setInterval(std::uint32_t milliseconds);
    bool Enabled() const;
    void setEnabled(bool enabled);

    std::function<void(TComponent* Sender)> OnTimer;

private:
    std::unique_ptr<platform::Timer> timer_;
    Guard guard_;
};

} // namespace mkw::framework
