// Preparing the items of the mail host's compose windows: the default marking of a new mail, the marking carried
// over from the mail that is answered or forwarded, and the marking header of the item selected in the explorer.

#include "addin/core/add_in_globals.hpp"
#include "addin/core/add_in_module.hpp"
#include "addin/core/log.hpp"
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"
#include "addin/marking/text_marking_parser.hpp"
#include "addin/outlook/item_props.hpp"
#include "platform/office/word.hpp"

namespace mkw::addin {

namespace ol = platform::outlook;
using framework::TComponent;

void TAddInModule::bindOutlookMarking()
{
    adxOutlookAppEvents1.OnNewInspector = [this](TComponent* Sender, const std::shared_ptr<ol::Inspector>& Inspector) {
        adxOutlookAppEvents1NewInspector(Sender, Inspector);
    };
    adxOutlookAppEvents1.OnExplorerSelectionChange = [this](TComponent* Sender) {
        adxOutlookAppEvents1ExplorerSelectionChange(Sender);
    };
    adxOutlookAppEvents1.OnExplorerAttachmentSelectionChange = [this](TComponent* Sender) {
        adxOutlookAppEvents1InspectorAttachmentSelectionChange(Sender);
    };
    adxOutlookAppEvents1.OnInspectorAttachmentSelectionChange = [this](TComponent* Sender) {
        adxOutlookAppEvents1InspectorAttachmentSelectionChange(Sender);
    };
    TimerOutlookInspector.OnTimer = [this](TComponent* Sender) { TimerOutlookInspectorTimer(Sender); };
    TimerCheckInspectors.OnTimer = [this](TComponent* Sender) { TimerCheckInspectorsTimer(Sender); };
}

void TAddInModule::adxOutlookAppEvents1NewInspector(TComponent*, const std::shared_ptr<ol::Inspector>& Inspector)
{
    globals().newInspector = Inspector;
    TimerOutlookInspector.setEnabled(true);
}

void TAddInModule::TimerCheckInspectorsTimer(TComponent*)
{
    TimerCheckInspectors.setEnabled(false);
    // Without the mail host's inspectors (the other hosts) the check stays off for the module's life.
    std::shared_ptr<ol::Inspectors> inspectors;
    try {
        if (FOutlook) inspectors = FOutlook->Inspectors();
    } catch (const std::exception&) {
    }
    if (!inspectors) return;

    if (const int count = inspectors->Count(); count > 0) {
        auto insp = inspectors->Item(count);
        auto current = insp ? insp->CurrentItem() : nullptr;
        if (current && current->QueryMailItem()) {
            auto doc = insp->WordEditor();
            if (doc && doc->ProtectionType() == platform::word::wdNoProtection &&
                getEmailUserProp(current, kEmailHandledProp).empty()) {
                setEmailUserProp(current, kEmailHandledProp, "no");
                adxOutlookAppEvents1NewInspector(this, insp);
            }
        }
    }
    TimerCheckInspectors.setEnabled(true);
}

void TAddInModule::TimerOutlookInspectorTimer(TComponent*)
{
    TimerOutlookInspector.setEnabled(false);
    AddInGlobals& g = globals();
    auto insp = g.newInspector;
    if (!insp) return;
    OutlookItemPtr current;
    std::shared_ptr<platform::word::Document> doc;
    try {
        current = insp->CurrentItem();
        if (!current) return;
        doc = insp->WordEditor();
    } catch (const std::exception&) {
        return;
    }
    if (!doc) {
        writeLogLine("Event:NewInspector: objDoc = nil");
        return;
    }
    OutlookItemPtr item = getOutlookItem(current);
    if (!item) return;

    selectMarkingFromXJSON(*g.RelForm, g.defaultMarkingXJSON);
    g.classificationFormat.app = "Outlook";
    const std::string defaultMarking = g.RelForm->getXJSONStrFromRelForm();

    switch (outlookItemKind(item->Class())) {
    case OutlookItemKind::mail: {
        // The check timer hands a compose window over with the flag "no"; any other value means not yet, or done.
        if (getEmailUserProp(item, kEmailHandledProp) != "no") return;
        setEmailUserProp(item, kEmailHandledProp, "yes");
        setEmailUserProp(item, kNextMarkProp, defaultMarking);
        // A mail with content already (a reply, a forward, a signature) carries a marking over: the header of the
        // item selected in the explorer, else a text marking quoted in the body.
        if (utf16Length(item->Body()) >= 2 || !item->Subject().empty()) {
            std::string carried;
            if (getClassLevel(*g.RelForm, g.selectedItemMarking) != -1)
                carried = g.selectedItemMarking;
            else
                carried = getXJSONFromIISMC(*g.RelForm, item->Body());
            if (!carried.empty()) {
                setEmailUserProp(item, kLastMarkProp, carried);
                setEmailUserProp(item, kNextMarkProp, carried);
            }
        }
        if (g.useDefaultMarking) AddMarker();
        break;
    }
    case OutlookItemKind::appointment:
        // Only an appointment that was never saved; a saved one keeps what it has.
        if (item->EntryID().empty() && g.useDefaultMarking) {
            setEmailUserProp(item, kNextMarkProp, defaultMarking);
            AddMarker();
        }
        break;
    case OutlookItemKind::meeting:
        if (g.useDefaultMarking) {
            setEmailUserProp(item, kNextMarkProp, defaultMarking);
            AddMarker();
        }
        break;
    case OutlookItemKind::unsupported:
        break;
    }
}

void TAddInModule::adxOutlookAppEvents1ExplorerSelectionChange(TComponent*)
{
    AddInGlobals& g = globals();
    g.selectedItemMarking.clear();
    std::shared_ptr<ol::Selection> selection;
    try {
        auto explorer = FOutlook ? FOutlook->ActiveExplorer() : nullptr;
        if (explorer) selection = explorer->Selection();
    } catch (const std::exception&) {
        selection = nullptr;
    }
    if (!selection || selection->Count() != 1) return;
    try {
        if (OutlookItemPtr item = getOutlookItem(selection->Item(1)))
            g.selectedItemMarking = GetEmailProp(item, g.xMarkingName);
    } catch (const std::exception&) {
        g.selectedItemMarking.clear();
    }
}

void TAddInModule::adxOutlookAppEvents1InspectorAttachmentSelectionChange(TComponent*) {}

} // namespace mkw::addin
