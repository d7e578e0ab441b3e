#include "sim/pdf_save_as_dialog.hpp"

#include "platform/system.hpp"

namespace mkw::sim {

int SaveAsDialog::Show()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.title = "Save As";
    request.filter = "PowerPoint Presentation|*.pptx";
    request.defaultExtension = "pptx";
    request.initialFolder = initialFileName_;
    chosen_ = platform::system().ui().fileDialog(request);
    return chosen_ ? -1 : 0;
}

void SaveAsDialog::Execute()
{
    if (chosen_) saveAs_(*chosen_);
}

} // namespace mkw::sim
