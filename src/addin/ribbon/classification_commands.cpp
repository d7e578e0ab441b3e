// The classification commands: the split button that opens the classification dialog on the open item, the Quick
// Select buttons, and the small commands of the mail host's tabs.
#include "addin/core/add_in_globals.hpp"
#include "addin/core/add_in_module.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/outlook/item_props.hpp"
#include "platform/office/powerpoint.hpp"

#include <typeinfo>

namespace mkw::addin {

namespace {

using framework::TadxRibbonCustomControl;
using platform::HostType;

constexpr const char* kSupportAddress = "https://markwarden.example/support";

// The marking stored on the slide in view, else the presentation's standard marking; the configured default is
// not used here.
std::string slideInViewMarking(platform::powerpoint::Application& powerPoint, const std::string& name)
{
    const int index = powerPoint.ActiveWindow()->View()->Slide()->SlideIndex();
    return powerPoint.ActivePresentation()->Slides()->Item(index)->Tags()->Item(name);
}

} // namespace

void TAddInModule::bindClassificationCommands()
{
    const auto bind = [this](const char* name, void (TAddInModule::*handler)(TadxRibbonCustomControl*)) {
        ribbonHandlers[name] = [this, handler](TadxRibbonCustomControl* Sender, const platform::RibbonControlRef&,
                                               bool) { (this->*handler)(Sender); };
    };
    ribbonHandlers["adxRibbonTab1Controls0Controls0Click"] = [this](TadxRibbonCustomControl* Sender,
                                                                    const platform::RibbonControlRef&, bool) {
        adxRibbonTab1Controls0Controls0Click(Sender);
    };
    bind("rtMarkwardenOutlookControls0Controls0Controls0Controls1Click",
         &TAddInModule::rtMarkwardenOutlookControls0Controls0Controls0Controls1Click);
    bind("rtMarkwardenOutlookControls0Controls2Click", &TAddInModule::rtMarkwardenOutlookControls0Controls2Click);
    bind("rtMarkwardenOutlookControls0Controls8Click", &TAddInModule::rtMarkwardenOutlookControls0Controls8Click);
    bind("adxRibbonContextMenu1Controls0Click", &TAddInModule::adxRibbonContextMenu1Controls0Click);
    bind("rtMarkwardenOutlookControls0Controls5Click", &TAddInModule::rtMarkwardenOutlookControls0Controls5Click);
    bind("rtMarkwardenOutlook_AppointmentControls0Controls1Click",
         &TAddInModule::rtMarkwardenOutlook_AppointmentControls0Controls1Click);
}

void TAddInModule::adxRibbonTab1Controls0Controls0Click(framework::TComponent*)
{
    AddInGlobals& g = globals();
    TRelForm& form = *g.RelForm;
    // The host's name is set after the stored text is read, so it wins over an "app" member in that text.
    const auto seed = [&](const std::string& text, const char* app) {
        selectMarkingFromXJSON(form, text);
        form.classificationFormat().app = app;
    };
    const auto orDefault = [&](std::string text) { return text.empty() ? g.defaultMarkingXJSON : text; };
    OutlookItemPtr item;
    switch (HostType()) {
    case HostType::Outlook: {
        item = getActiveInspectorItem(FOutlook);
        if (!item) return;
        std::string text = getEmailUserProp(item, kCurrentMarkProp);
        if (text.empty()) text = getEmailUserProp(item, kLastMarkProp);
        seed(text, "Outlook");
        break;
    }
    case HostType::Word:
        seed(orDefault(getWordDocVariable(g.xMarkingName)), "Word");
        break;
    case HostType::Excel:
        seed(orDefault(getExcelDocProperty(g.xMarkingName)), "Excel");
        break;
    case HostType::PowerPoint: {
        std::string text = slideInViewMarking(*FPowerPoint, g.xMarkingName);
        if (text.empty()) text = getPowerPointDocProperty("defaultMarking");
        seed(text, "PowerPoint");
        break;
    }
    }
    if (form.ShowModal() != platform::ModalResult::Ok) return;
    g.currentMarkingText = form.markingStr;
    g.currentMarkingXJSON = form.xMarkingStr;
    if (item) setEmailUserProp(item, kNextMarkProp, g.currentMarkingXJSON);
    AddMarker();
}

void TAddInModule::rtMarkwardenOutlookControls0Controls0Controls0Controls1Click(TadxRibbonCustomControl* Sender)
{
    quickSelect(Sender->Description);
}

void TAddInModule::quickSelect(const std::string& marking)
{
    AddInGlobals& g = globals();
    TRelForm& form = *g.RelForm;
    selectMarkingFromXJSON(form, marking);
    const auto composeFor = [&](const char* app) {
        form.classificationFormat().app = app;
        form.buildMarking();
        g.currentMarkingText = form.markingStr;
        g.currentMarkingXJSON = form.xMarkingStr;
    };
    switch (HostType()) {
    case HostType::Outlook: {
        // The mail's placing composes from the next-marking property itself.
        form.classificationFormat().app = "Outlook";
        const OutlookItemPtr item = getActiveInspectorItem(FOutlook);
        if (!item) return;
        const std::string next = form.getXJSONStrFromRelForm();
        setEmailUserProp(item, kNextMarkProp, next);
        if (getClassLevel(form, getEmailUserProp(item, kLastMarkProp)) > getClassLevel(form, next)) {
            showErrorBox("ERROR: Selected classification is lower than previous email classification.\r"
                         "(classify the email with a higher classification.)",
                         platform::DialogButton::Abort);
            return;
        }
        AddMarker2Mail_Word();
        break;
    }
    case HostType::Word:
        composeFor("Word");
        AddMarker2Doc();
        break;
    case HostType::Excel:
        composeFor("Excel");
        AddMarker2Excel();
        break;
    case HostType::PowerPoint:
        composeFor("PowerPoint");
        addMarker2PowerPoint(g.currentMarkingXJSON);
        break;
    }
}

void TAddInModule::adxRibbonTab1Controls0Controls1Change(TadxRibbonCustomControl* Sender)
{
    auto* combo = dynamic_cast<framework::TadxRibbonComboBox*>(Sender);
    if (!combo) throw std::bad_cast();
    // An item list without the combo's text as a caption ends in an index error.
    std::size_t i = 0;
    while (combo->Items.at(i).Caption != combo->Text)
        ++i;
    quickSelect(combo->Items[i].Id);
}

void TAddInModule::rtMarkwardenOutlookControls0Controls2Click(TadxRibbonCustomControl*)
{
    const OutlookItemPtr item = getActiveInspectorItem(FOutlook);
    if (!item) return;
    informationBox("The following X-Header Information have been written/detected by Markwarden:\rlast marking: " +
                   getEmailUserProp(item, kLastMarkProp) +
                   "\rcurrent marking: " + getEmailUserProp(item, kCurrentMarkProp) +
                   "\rnext marking: " + getEmailUserProp(item, kNextMarkProp) +
                   "\rEmailHandled: " + getEmailUserProp(item, kEmailHandledProp));
}

void TAddInModule::rtMarkwardenOutlookControls0Controls8Click(TadxRibbonCustomControl*)
{
    informationBox(std::string("Markwarden user control.") + "\r - Markwarden: Full selection menu" +
                   "\r - Quick Select: Predefined list of classifications" +
                   "\r - Attachment Encryption Menu: Encrypt all current attachments" +
                   "\r - Attachment Decryption: Decrypt all current attachments" + "\rGet support at " +
                   kSupportAddress);
}

void TAddInModule::adxRibbonContextMenu1Controls0Click(TadxRibbonCustomControl*)
{
    if (!FOutlook) return;
    std::shared_ptr<platform::outlook::AttachmentSelection> selection;
    if (auto inspector = FOutlook->ActiveInspector())
        selection = inspector->AttachmentSelection();
    else if (auto explorer = FOutlook->ActiveExplorer())
        selection = explorer->AttachmentSelection();
    if (!selection) return;
    // The count is read anew before each item.
    for (int i = 1; i <= selection->Count(); ++i)
        showPlainMessage("attach name: " + selection->Item(i)->FileName());
}

void TAddInModule::rtMarkwardenOutlookControls0Controls5Click(TadxRibbonCustomControl*) {}

void TAddInModule::rtMarkwardenOutlook_AppointmentControls0Controls1Click(TadxRibbonCustomControl*)
{
    showPlainMessage("hello test button");
}

} // namespace mkw::addin
