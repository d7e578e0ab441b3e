/*
 * Builds the balloon window and runs its fade. showTip puts a numbered line on top of the memo,
 * makes the window opaque at the cursor and starts both timers. Timer1 hides the window, while
 * each Timer2 tick lowers the opacity and moves the window one pixel down. Entering with the mouse
 * stops both timers and restores full opacity. Leaving restarts them unless a click has set
 * StopFading, which only the next showTip clears.
 */
#include "addin/core/balloon.hpp"

#include "platform/system.hpp"

namespace mkw::addin {

TBalloon::TBalloon(framework::TTimer::Guard guard)
    : framework::TForm("Balloon", "Balloon"),
      timer1_(std::make_unique<framework::TTimer>("Timer1", 5000, false, guard)),
      timer2_(std::make_unique<framework::TTimer>("Timer2", 100, false, guard)), Memo1(addControl("Memo1", "memo")),
      Timer1(*timer1_), Timer2(*timer2_)
{
    ClientWidth = 215;
    ClientHeight = 116;
    BorderStyle = "single";
    FontName = "Tahoma";
    FontHeight = 11;
    Memo1.Align = "client";
    Memo1.Color = "clMenu";
    Memo1.FontName = "Courier New";
    Memo1.FontHeight = 12;
    // The form and its memo share the click and mouse handlers: the memo fills the form, so the user meets either.
    OnClick = Memo1.OnClick = [this](framework::TComponent*) { FormClick(); };
    OnMouseEnter = Memo1.OnMouseEnter = [this](framework::TComponent*) { FormMouseEnter(); };
    OnMouseLeave = Memo1.OnMouseLeave = [this](framework::TComponent*) { FormMouseLeave(); };
    Timer1.OnTimer = [this](framework::TComponent*) { Timer1Timer(); };
    Timer2.OnTimer = [this](framework::TComponent*) { Timer2Timer(); };
}

void TBalloon::showTip(const std::string& Topic, const std::string& Text)
{
    // Stopped first and started again at the end, so the fade state of an earlier tip does not
    // carry over to this one.
    stopTimers();
    blendValue = 255;
    StopFading = false;
    const auto cursor = platform::system().ui().cursorPosition();
    Top = cursor.y;
    Left = cursor.x;
    Caption = Topic;
    const std::string line = std::to_string(TipNmbr) + ") " + Text;
    // Newest first, with lines joined by CR LF.
    Memo1.Text = Memo1.Text.empty() ? line : line + "\r\n" + Memo1.Text;
    // Items keeps the same lines in the same order as the text.
    Memo1.Items.insert(Memo1.Items.begin(), line);
    ++TipNmbr;
    AlphaBlendValue = 255;
    Show();
    startTimers();
}

void TBalloon::Timer1Timer()
{
    stopTimers();
    Hide();
}

void TBalloon::Timer2Timer()
{
    // 25 slow steps from 255 to 230, then by 3 down to 209, then by 6; in five seconds it stays well above zero.
    const int step = blendValue > 230 ? 1 : blendValue > 210 ? 3 : 6;
    // Clamped at zero so the unsigned value does not wrap. For example, at 4 with a step of 6 it
    // becomes 0, not 254.
    blendValue = static_cast<std::uint8_t>(blendValue > step ? blendValue - step : 0);
    AlphaBlendValue = blendValue;
    ++Top;
}

void TBalloon::FormMouseEnter()
{
    stopTimers();
    blendValue = 255;
    AlphaBlendValue = 255;
}

void TBalloon::FormMouseLeave()
{
    // A click pinned the balloon, so leaving does not resume the fade.
    if (StopFading) return;
    // Entry reset blendValue to 255, so the fade starts again from opaque.
    AlphaBlendValue = blendValue;
    startTimers();
}

void TBalloon::FormClick()
{
    stopTimers();
    blendValue = 255;
    AlphaBlendValue = 255;
    // Stays pinned until showTip clears StopFading.
    StopFading = true;
}

void TBalloon::stopTimers()
{
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
}

void TBalloon::startTimers()
{
    Timer1.setEnabled(true);
    Timer2.setEnabled(true);
}

} // namespace mkw::addin
