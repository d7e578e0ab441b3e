/*
 * Show asks for a presentation file, returning -1 when one is confirmed and 0 otherwise; Execute
 * saves to that file.
 */
#include "sim/pdf_save_as_dialog.hpp"

#include "platform/system.hpp"
#include "sim/saved_file_names.hpp"

namespace mkw::sim {

int SaveAsDialog::Show()
{
    chosen_ =
        platform::system().ui().fileDialog(saveAsDialogRequest("PowerPoint Presentation", ".pptx", initialFileName_));
    return chosen_ ? -1 : 0;
}

void SaveAsDialog::Execute()
{
    if (chosen_) saveAs_(*chosen_);
}

} // namespace mkw::sim
