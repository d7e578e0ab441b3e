#include "addin/core/progress_form.hpp"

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

} // namespace mkw::addin
