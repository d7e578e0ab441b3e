// Preparing the items of the mail host's compose windows: the default marking of a new mail, the marking carried
// over from the mail that is answered or forwarded, and the marking header of the item selected in the explorer.

#include "addin/core/add_in_globals.hpp"
#include "addin/core/log.hpp"
#include "addin/marking/adopted_marking.hpp"
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_marking_parser.hpp"
#include "addin/outlook/item_props.hpp"
#include "addin/outlook/outlook_marking.hpp"
#include "framework/event_binding.hpp"
#include "platform/office/word.hpp"
#include "text/bounded_text.hpp"

#include "json/unicode.hpp"

namespace mkw::addin {

namespace ol = platform::outlook;
using framework::TComponent;

namespace {

// The selected mail's marking header as this configuration composes it. The header becomes the answer's marking,
// which leaves with it when it is sent: it must claim no more than the marking its body shows.
std::string adoptedHeaderMarking(TRelForm& form, const std::string& header)
{
    TAdoptedMarking adopted = adoptMarkingJson(form, header);
    // The header comes from outside: a forged one may hold any number of codes, and the log line stays bounded.
    if (!adopted.dropped.empty())
        writeLogLine("Event:NewInspector: the marking header of the selected mail is carried over without " +
                     text::joinedFirst(adopted.dropped, ", ", {.entries = 10, .entryBytes = 100}));
    return std::move(adopted.xjson);
}

} // namespace

OutlookMarking::OutlookMarking(framework::TadxCOMAddInModule& host, framework::TadxOutlookAppEvents& events,
                               framework::TTimer& inspectorTimer, framework::TTimer& checkInspectorsTimer,
                               WordMarking& word, ExcelMarking& excel, PowerPointMarking& powerPoint,
                               std::function<void()> classify)
    : host_(host), inspectorTimer_(inspectorTimer), checkInspectorsTimer_(checkInspectorsTimer), word_(word),
      excel_(excel), powerPoint_(powerPoint), classify_(std::move(classify))
{
    framework::bindEvent(events.OnNewInspector, *this, &OutlookMarking::adxOutlookAppEvents1NewInspector);
    framework::bindEvent(events.OnExplorerSelectionChange, *this,
                         &OutlookMarking::adxOutlookAppEvents1ExplorerSelectionChange);
    framework::bindEvent(events.OnExplorerAttachmentSelectionChange, *this,
                         &OutlookMarking::adxOutlookAppEvents1InspectorAttachmentSelectionChange);
    framework::bindEvent(events.OnInspectorAttachmentSelectionChange, *this,
                         &OutlookMarking::adxOutlookAppEvents1InspectorAttachmentSelectionChange);
    framework::bindEvent(inspectorTimer_.OnTimer, *this, &OutlookMarking::TimerOutlookInspectorTimer);
    framework::bindEvent(checkInspectorsTimer_.OnTimer, *this, &OutlookMarking::TimerCheckInspectorsTimer);
}

void OutlookMarking::adxOutlookAppEvents1NewInspector(TComponent*, const std::shared_ptr<ol::Inspector>& Inspector)
{
    globals().newInspector = Inspector;
    inspectorTimer_.setEnabled(true);
}

void OutlookMarking::TimerCheckInspectorsTimer(TComponent*)
{
    checkInspectorsTimer_.setEnabled(false);
    // Without the mail host's inspectors (the other hosts) the check stays off for the module's life.
    std::shared_ptr<ol::Inspectors> inspectors;
    try {
        if (host_.FOutlook) inspectors = host_.FOutlook->Inspectors();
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
                adxOutlookAppEvents1NewInspector(&host_, insp);
            }
        }
    }
    checkInspectorsTimer_.setEnabled(true);
}

void OutlookMarking::TimerOutlookInspectorTimer(TComponent*)
{
    inspectorTimer_.setEnabled(false);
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
    // Everything below concerns this window's item, also when the user has since gone back to another window.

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
        // item selected in the explorer, else a text marking quoted in the body. The body is read once (it may be
        // long) and let go before a marking is applied.
        if (const std::string body = item->Body(); json::utf16_length(body) >= 2 || !item->Subject().empty()) {
            std::string carried;
            if (getClassLevel(*g.RelForm, g.selectedItemMarking) != -1) {
                carried = adoptedHeaderMarking(*g.RelForm, g.selectedItemMarking);
            } else {
                if (!g.selectedItemMarking.empty())
                    writeLogLine("Event:NewInspector: the marking header of the selected mail names no configured "
                                 "classification and is not carried over");
                carried = getXJSONFromIISMC(*g.RelForm, body);
            }
            if (!carried.empty()) {
                setEmailUserProp(item, kLastMarkProp, carried);
                setEmailUserProp(item, kNextMarkProp, carried);
            }
        }
        if (g.useDefaultMarking) addMarkerToInspector(insp);
        break;
    }
    case OutlookItemKind::appointment:
        // Only an appointment that was never saved; a saved one keeps what it has.
        if (item->EntryID().empty() && g.useDefaultMarking) {
            setEmailUserProp(item, kNextMarkProp, defaultMarking);
            addMarkerToInspector(insp);
        }
        break;
    case OutlookItemKind::meeting:
        if (g.useDefaultMarking) {
            setEmailUserProp(item, kNextMarkProp, defaultMarking);
            addMarkerToInspector(insp);
        }
        break;
    case OutlookItemKind::unsupported:
        break;
    }
}

void OutlookMarking::adxOutlookAppEvents1ExplorerSelectionChange(TComponent*)
{
    AddInGlobals& g = globals();
    g.selectedItemMarking.clear();
    std::shared_ptr<ol::Selection> selection;
    try {
        auto explorer = host_.FOutlook ? host_.FOutlook->ActiveExplorer() : nullptr;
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

void OutlookMarking::adxOutlookAppEvents1InspectorAttachmentSelectionChange(TComponent*) {}

} // namespace mkw::addin
