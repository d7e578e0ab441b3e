/*
 * Routes the classification ribbon commands to the marking of whichever host is running. The
 * constructor enters each handler by name in the shared RibbonHandlers table. The split-button
 * handler seeds the shared TRelForm from the marking stored on the open item, shows it modally
 * and, on OK, copies its marking text and JSON into the globals before calling outlook_.AddMarker.
 * Quick Select skips the dialog and composes at once. Both handlers write the globals' current
 * marking, and the host marking calls that follow read it, so it must be set before them.
 */
#include "addin/ribbon/classification_commands.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/outlook/item_props.hpp"
#include "addin/outlook/marking_floor.hpp"
#include "addin/powerpoint/powerpoint_host.hpp"
#include "addin/ribbon/ribbon_layout.hpp"

#include <typeinfo>

namespace mkw::addin {

namespace {

using framework::TadxRibbonCustomControl;
using platform::HostType;

constexpr const char* kSupportAddress = "https://markwarden.example/support";

// The marking stored on the slide in view. Without a presentation window or a slide in view this raises, as the
// host's own call would.
std::string slideInViewMarking(const framework::TadxCOMAddInModule& host, const std::string& name)
{
    // The index of the slide in the view is used to fetch that slide from the active
    // presentation's Slides, and then the tag of the given name is read from it.
    const int index = activeWindow(host)->View()->Slide()->SlideIndex();
    return activePresentation(host)->Slides()->Item(index)->Tags()->Item(name);
}

} // namespace

ClassificationCommands::ClassificationCommands(const framework::TadxCOMAddInModule& host, RibbonHandlers& handlers,
                                               WordMarking& word, ExcelMarking& excel, PowerPointMarking& powerPoint,
                                               OutlookMarking& outlook)
    : host_(host), word_(word), excel_(excel), powerPoint_(powerPoint), outlook_(outlook)
{
    using C = ClassificationCommands;
    // The first two handler names come from the ribbon layout's constants; the others are literal
    // names. A name that no layout item uses is reported by handlersOutsideLayout.
    bindClick(handlers, ribbon::kClassifyHandler, *this, &C::adxRibbonTab1Controls0Controls0Click);
    bindClick(handlers, ribbon::kQuickSelectHandler, *this,
              &C::rtMarkwardenOutlookControls0Controls0Controls0Controls1Click);
    bindClick(handlers, "rtMarkwardenOutlookControls0Controls2Click", *this,
              &C::rtMarkwardenOutlookControls0Controls2Click);
    bindClick(handlers, "rtMarkwardenOutlookControls0Controls8Click", *this,
              &C::rtMarkwardenOutlookControls0Controls8Click);
    bindClick(handlers, "adxRibbonContextMenu1Controls0Click", *this, &C::adxRibbonContextMenu1Controls0Click);
    bindClick(handlers, "rtMarkwardenOutlookControls0Controls5Click", *this,
              &C::rtMarkwardenOutlookControls0Controls5Click);
    bindClick(handlers, "rtMarkwardenOutlook_AppointmentControls0Controls1Click", *this,
              &C::rtMarkwardenOutlook_AppointmentControls0Controls1Click);
}

void ClassificationCommands::adxRibbonTab1Controls0Controls0Click(framework::TComponent*)
{
    AddInGlobals& g = globals();
    TRelForm& form = *g.RelForm;
    // The host's name is set after the stored text is read, so it wins over an "app" member in that text.
    const auto seed = [&](const std::string& text, const char* app) {
        selectMarkingFromXJSON(form, text);
        form.classificationFormat().app = app;
    };
    // An empty stored marking falls back to the configured default, but only for Word and Excel.
    // Outlook falls back from the current-marking property to the last one.
    const auto orDefault = [&](std::string text) { return text.empty() ? g.defaultMarkingXJSON : text; };
    OutlookItemPtr item;
    switch (host_.HostType()) {
    case HostType::Outlook: {
        // With no item open in an inspector, the dialog is not shown.
        item = getActiveInspectorItem(host_.FOutlook);
        if (!item) return;
        std::string text = getEmailUserProp(item, kCurrentMarkProp);
        if (text.empty()) text = getEmailUserProp(item, kLastMarkProp);
        seed(text, "Outlook");
        break;
    }
    case HostType::Word:
        seed(orDefault(word_.getWordDocVariable(g.xMarkingName)), "Word");
        break;
    case HostType::Excel:
        seed(orDefault(excel_.getExcelDocProperty(g.xMarkingName)), "Excel");
        break;
    case HostType::PowerPoint: {
        // Without a tag, the presentation's standard marking; the configured default is not used here.
        std::string text = slideInViewMarking(host_, g.xMarkingName);
        if (text.empty()) text = powerPoint_.getPowerPointDocProperty("defaultMarking");
        seed(text, "PowerPoint");
        break;
    }
    }
    // On Cancel, the globals and the item are left untouched.
    if (form.ShowModal() != platform::ModalResult::Ok) return;
    g.currentMarkingText = form.markingStr;
    g.currentMarkingXJSON = form.xMarkingStr;
    // Only the Outlook branch sets item, so the next-marking property is written only on mail.
    if (item) setEmailUserProp(item, kNextMarkProp, g.currentMarkingXJSON);
    outlook_.AddMarker();
}

void ClassificationCommands::rtMarkwardenOutlookControls0Controls0Controls0Controls1Click(
    TadxRibbonCustomControl* Sender)
{
    quickSelect(Sender->Description);
}

void ClassificationCommands::quickSelect(const std::string& marking)
{
    AddInGlobals& g = globals();
    TRelForm& form = *g.RelForm;
    selectMarkingFromXJSON(form, marking);
    // The host name is set before buildMarking, so the marking is composed for that host. The
    // result is then copied into the globals, where AddMarker2Doc and AddMarker2Excel read it.
    // addMarker2PowerPoint is passed the JSON and composes from it again.
    const auto composeFor = [&](const char* app) {
        form.classificationFormat().app = app;
        form.buildMarking();
        g.currentMarkingText = form.markingStr;
        g.currentMarkingXJSON = form.xMarkingStr;
    };
    switch (host_.HostType()) {
    case HostType::Outlook: {
        // The mail's placing composes from the next-marking property itself.
        form.classificationFormat().app = "Outlook";
        const OutlookItemPtr item = getActiveInspectorItem(host_.FOutlook);
        if (!item) return;
        const std::string next = form.getXJSONStrFromRelForm();
        setEmailUserProp(item, kNextMarkProp, next);
        // When the item's marking floor is above the level of the chosen marking, a box is shown
        // and no marker is placed.
        if (markingFloor(form, item) > getClassLevel(form, next)) {
            showLowerThanAnsweredBox();
            return;
        }
        outlook_.AddMarker2Mail_Word();
        break;
    }
    case HostType::Word:
        composeFor("Word");
        word_.AddMarker2Doc();
        break;
    case HostType::Excel:
        composeFor("Excel");
        excel_.AddMarker2Excel();
        break;
    case HostType::PowerPoint:
        composeFor("PowerPoint");
        powerPoint_.addMarker2PowerPoint(g.currentMarkingXJSON);
        break;
    }
}

void ClassificationCommands::adxRibbonTab1Controls0Controls1Change(TadxRibbonCustomControl* Sender)
{
    // A sender that is not a combo box raises std::bad_cast.
    auto* combo = dynamic_cast<framework::TadxRibbonComboBox*>(Sender);
    if (!combo) throw std::bad_cast();
    // An item list without the combo's text as a caption ends in an index error.
    std::size_t i = 0;
    // When several items share the combo's text as their caption, the first of them is used.
    while (combo->Items.at(i).Caption != combo->Text)
        ++i;
    quickSelect(combo->Items[i].Id);
}

void ClassificationCommands::rtMarkwardenOutlookControls0Controls2Click(TadxRibbonCustomControl*)
{
    const OutlookItemPtr item = getActiveInspectorItem(host_.FOutlook);
    if (!item) return;
    // Shows the four marking properties of the open mail item. With no open item, nothing is
    // shown.
    informationBox("The following X-Header Information have been written/detected by Markwarden:\rlast marking: " +
                   getEmailUserProp(item, kLastMarkProp) +
                   "\rcurrent marking: " + getEmailUserProp(item, kCurrentMarkProp) +
                   "\rnext marking: " + getEmailUserProp(item, kNextMarkProp) +
                   "\rEmailHandled: " + getEmailUserProp(item, kEmailHandledProp));
}

void ClassificationCommands::rtMarkwardenOutlookControls0Controls8Click(TadxRibbonCustomControl*)
{
    informationBox(std::string("Markwarden user control.") + "\r - Markwarden: Full selection menu" +
                   "\r - Quick Select: Predefined list of classifications" +
                   "\r - Attachment Encryption Menu: Encrypt all current attachments" +
                   "\r - Attachment Decryption: Decrypt all current attachments" + "\rGet support at " +
                   kSupportAddress);
}

void ClassificationCommands::adxRibbonContextMenu1Controls0Click(TadxRibbonCustomControl*)
{
    // The open inspector's attachment selection is used when there is one; the explorer's is used
    // only when no inspector is active.
    if (!host_.FOutlook) return;
    std::shared_ptr<platform::outlook::AttachmentSelection> selection;
    if (auto inspector = host_.FOutlook->ActiveInspector())
        selection = inspector->AttachmentSelection();
    else if (auto explorer = host_.FOutlook->ActiveExplorer())
        selection = explorer->AttachmentSelection();
    if (!selection) return;
    // The count is read anew before each item.
    for (int i = 1; i <= selection->Count(); ++i)
        showPlainMessage("attach name: " + selection->Item(i)->FileName());
}

void ClassificationCommands::rtMarkwardenOutlookControls0Controls5Click(TadxRibbonCustomControl*) {}

void ClassificationCommands::rtMarkwardenOutlook_AppointmentControls0Controls1Click(TadxRibbonCustomControl*)
{
    showPlainMessage("hello test button");
}

} // namespace mkw::addin
