/*
 * Builds the borderless progress strip, plus a scoped helper that places and shows it with the bar
 * at zero, hides it on destruction, and maps item counts to the bar's position.
 */
#include "addin/core/progress_form.hpp"

#include <algorithm>

namespace mkw::addin {

TProgressForm::TProgressForm() : TForm("ProgressForm", "Markwarden_ProgressBar"), pb(addControl("pb", "progressbar"))
{
    ClientWidth = 201;
    ClientHeight = 24;
    BorderStyle = "none";
    BorderIcons = false;
    FontName = "Tahoma";
    FontHeight = 11;
    pb.Align = "client";
    pb.Width = 201;
    pb.Height = 24;
    pb.Color = "red";
    pb.Step = 1;
}

ProgressShown::ProgressShown(TProgressForm& form, platform::ScreenPoint at) : form_(form)
{
    form_.Left = at.x;
    form_.Top = at.y;
    form_.pb.Position = 0;
    form_.Show();
}

ProgressShown::~ProgressShown()
{
    form_.Hide();
}

void ProgressShown::step(int k, int count)
{
    // The bar shows the percentage done, capped at Max, and a count of 0 is treated as 1; for
    // example, k 3 of count 4 gives 300 / 4 = 75.
    form_.pb.Position = std::min<long>(form_.pb.Max, k * 100L / std::max(count, 1));
}

} // namespace mkw::addin
