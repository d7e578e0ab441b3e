#pragma once
// The classification commands: the split button opens the classification dialog on the open item of the running
// host; Quick Select applies a configured marking at once; and the small commands of the mail host's tabs.

#include "addin/excel/excel_marking.hpp"
#include "addin/outlook/outlook_marking.hpp"
#include "addin/powerpoint/powerpoint_marking.hpp"
#include "addin/ribbon/ribbon_binding.hpp"
#include "addin/word/word_marking.hpp"
#include "framework/module.hpp"

#include <string>

namespace mkw::addin {

// The classification commands, a concern of the add-in module.
class ClassificationCommands {
public:
    void adxRibbonTab1Controls0Controls0Click(framework::TComponent* Sender);
    void rtMarkwardenOutlookControls0Controls0Controls0Controls1Click(framework::TadxRibbonCustomControl* Sender);
    // Quick Select with the marking JSON text given (a button's Description, or a combo box item's Id).
    void quickSelect(const std::string& marking);
    // A ribbon combo box's change: Quick Select with the Id of the item whose caption is the combo's text.
    void adxRibbonTab1Controls0Controls1Change(framework::TadxRibbonCustomControl* Sender);
    void rtMarkwardenOutlookControls0Controls2Click(framework::TadxRibbonCustomControl* Sender);
    void rtMarkwardenOutlookControls0Controls8Click(framework::TadxRibbonCustomControl* Sender);
    void adxRibbonContextMenu1Controls0Click(framework::TadxRibbonCustomControl* Sender);
    void rtMarkwardenOutlookControls0Controls5Click(framework::TadxRibbonCustomControl* Sender);
    void rtMarkwardenOutlook_AppointmentControls0Controls1Click(framework::TadxRibbonCustomControl* Sender);

protected:
    // Binds the classification buttons; the commands place the marking through each host's marking.
    ClassificationCommands(const framework::TadxCOMAddInModule& host, RibbonHandlers& handlers, WordMarking& word,
                           ExcelMarking& excel, PowerPointMarking& powerPoint, OutlookMarking& outlook);

private:
    const framework::TadxCOMAddInModule& host_;
    WordMarking& word_;
    ExcelMarking& excel_;
    PowerPointMarking& powerPoint_;
    OutlookMarking& outlook_;
};

} // namespace mkw::addin
