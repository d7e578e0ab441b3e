#pragma once
// The notification balloon: a small window that shows numbered tips, newest first, and fades out over five seconds.
// The mouse over it holds the fade; a click pins it until the next tip.

#include "framework/form.hpp"
#include "framework/timer.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace mkw::addin {

class TBalloon final : public framework::TForm {
    // Declared first: the public references below are bound to them.
    std::unique_ptr<framework::TTimer> timer1_;
    std::unique_ptr<framework::TTimer> timer2_;

public:
    // `guard` runs the timer handlers, as the owning module runs every handler.
    explicit TBalloon(framework::TTimer::Guard guard);

    // Shows one numbered tip under the topic.
    void showTip(const std::string& Topic, const std::string& Text);

    // Handlers of the timers and of the mouse over the form or its memo (they share the same three, which the
    // platform raises through the form's events).
    void Timer1Timer();
    void Timer2Timer();
    void FormMouseEnter();
    void FormMouseLeave();
    void FormClick();

    std::uint8_t blendValue = 255;
    std::int32_t TipNmbr = 1;
    bool StopFading = false;

    // The window's opacity as shown (255 opaque).
    std::uint8_t AlphaBlendValue = 255;

    framework::TControl& Memo1;
    framework::TTimer& Timer1;
    framework::TTimer& Timer2;

private:
    void stopTimers();
    void startTimers();
};

} // namespace mkw::addin
