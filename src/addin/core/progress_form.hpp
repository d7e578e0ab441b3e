#pragma once

#include "framework/form.hpp"
#include "platform/ui.hpp"

namespace mkw::addin {

// The progress window: a borderless strip holding one red progress bar. Its callers set range and position and
// show and hide it.
class TProgressForm : public framework::TForm {
public:
    TProgressForm();
    framework::TControl& pb;
};

// The progress window shown for one operation, its bar at 0, and hidden however the operation ends.
class ProgressShown {
public:
    // Shows it at the point: the mouse cursor for the operations on a mail's attachments, the window's centre for
    // the presentation check.
    ProgressShown(TProgressForm& form, platform::ScreenPoint at);
    ~ProgressShown();
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

    // Item k of count is done; a count that shrank meanwhile shows a full bar, never more.
    void step(int k, int count);

private:
    TProgressForm& form_;
};

} // namespace mkw::addin
