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
#include "addin/outlook/marking_floor.hpp"
#include "addin/outlook/outlook_marking.hpp"
#include "framework/event_binding.hpp"
#include "platform/office/word.hpp"
#include "text/bounded_text.hpp"

#include "json/unicode.hpp"
#include <algorithm>
#include <vector>

namespace mkw::addin {

namespace ol = platform::outlook;
using framework::TComponent;

namespace {

// The selected mail's marking header as this configuration composes it. The header becomes the answer's marking,
// which leaves with it when it is sent: it must claim no more than the marking its body shows.
std::string adoptedHeaderMarking(TRelForm& form, const std::string& header, bool report)
{
    TAdoptedMarking adopted = adoptMarkingJson(form, header);
    // The header comes from outside: a forged one may hold any number of codes, and the log line stays bounded.
    if (report && !adopted.dropped.empty())
        writeLogLine("Event:NewInspector: the marking header of the selected mail is carried over without " +
                     text::joinedFirst(adopted.dropped, ", ", {.entries = 10, .entryBytes = 100}));
    return std::move(adopted.xjson);
}

// The marking header of a mail (the one answered, or one that left before), under the header name of the
// configuration in force: a mail selected before the configuration loaded is read as the configuration names it.
// Empty when there is none to read.
std::string markingHeaderOf(const OutlookItemPtr& mail)
{
    const std::string& name = globals().xMarkingName;
    if (!mail || name.empty()) return {};
    try {
        return GetEmailProp(mail, name);
    } catch (const std::exception&) {
        return {};
    }
}

// Whether the mail already has content (a reply, a forward, a signature), which makes it carry a marking over.
bool hasContent(const platform::outlook::Item& mail, const std::string& body)
{
    return json::utf16_length(body) >= 2 || !mail.Subject().empty();
}

// The marking a mail with content carries over: the answered mail's header when the configuration knows its
// classification, else a text marking quoted in the body; empty for none. With report, what is not carried over
// is logged.
std::string carriedMarking(TRelForm& form, const OutlookItemPtr& answered, const std::string& body, bool report)
{
    const std::string header = markingHeaderOf(answered);
    if (getClassLevel(form, header) != -1) return adoptedHeaderMarking(form, header, report);
    if (report && !header.empty())
        writeLogLine("Event:NewInspector: the marking header of the selected mail names no configured "
                     "classification and is not carried over");
    return getXJSONFromIISMC(form, body);
}

// The mail of a window that composes one: a mail in an editable word processor editor. Null for any other window,
// and for one that cannot be asked (an editor that is no document, an item that is gone): such a window must not
// keep the others from being found.
OutlookItemPtr composedMail(const std::shared_ptr<ol::Inspector>& insp) noexcept
{
    try {
        auto current = insp ? insp->CurrentItem() : nullptr;
        if (!current || !current->QueryMailItem()) return nullptr;
        auto doc = insp->WordEditor();
        if (!doc || doc->ProtectionType() != platform::word::wdNoProtection) return nullptr;
        return current;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A mail that left once (the mail host opens it again for the user to correct) carries the marking header it left
// with: that marking, which its body and subject show, becomes its current marking again, as it was when it left.
// True when the mail has such a marking, which it keeps rather than carrying one over.
bool restoreSentMarking(TRelForm& form, const OutlookItemPtr& mail)
{
    const std::string header = markingHeaderOf(mail);
    if (getClassLevel(form, header) == -1) return false;
    if (getEmailUserProp(mail, kCurrentMarkProp).empty())
        setEmailUserProp(mail, kCurrentMarkProp, adoptedHeaderMarking(form, header, false));
    return true;
}

// The floor a window carries over holds from the moment the window opens, not from its preparation: a marking the
// user chooses meanwhile, and a send meanwhile, are judged against it. Nothing before the configuration is loaded
// (it is carried over then) and nothing for a mail prepared before (a reopened one keeps its own).
void carryOverFloor(const TrackedInspector& window)
{
    AddInGlobals& g = globals();
    const OutlookItemPtr mail = composedMail(window.inspector);
    if (!mail || !g.RelForm || getEmailUserProp(mail, kEmailHandledProp) == "yes") return;
    if (restoreSentMarking(*g.RelForm, mail)) return;
    const std::string body = mail->Body();
    if (!hasContent(*mail, body)) return;
    const std::string carried = carriedMarking(*g.RelForm, window.answered, body, false);
    if (!carried.empty()) setMarkingFloor(*g.RelForm, mail, carried);
}

bool runDue(const std::vector<TrackedInspector>& windows, const std::shared_ptr<ol::Inspector>& insp)
{
    auto tracked = std::ranges::find(windows, insp, &TrackedInspector::inspector);
    return tracked != windows.end() && tracked->runDue;
}

// Drops the windows that were closed before they were prepared (opened for reading, say), unless a call for one
// still waits for its run.
void forgetClosedWindows(std::vector<TrackedInspector>& windows,
                         const std::vector<std::shared_ptr<ol::Inspector>>& open)
{
    std::erase_if(windows, [&](const TrackedInspector& tracked) {
        return !tracked.runDue && std::ranges::find(open, tracked.inspector) == open.end();
    });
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
    auto& windows = globals().newInspectors;
    auto tracked = std::ranges::find(windows, Inspector, &TrackedInspector::inspector);
    inspectorTimer_.setEnabled(true);
    if (tracked != windows.end()) {
        tracked->runDue = true;
        return;
    }
    // The first call for a window takes the explorer's selection: when the host opens a reply or a forward, that is
    // the mail answered. The check timer's call for the same window comes later, when the user may have selected
    // another mail, and keeps what the first one took.
    windows.push_back({.inspector = Inspector, .answered = globals().selectedItem});
    carryOverFloor(windows.back());
}

void OutlookMarking::carryOverToWaitingWindows()
{
    for (const TrackedInspector& window : globals().newInspectors)
        carryOverFloor(window);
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

    std::vector<std::shared_ptr<ol::Inspector>> open;
    for (int i = 1, count = inspectors->Count(); i <= count; ++i)
        open.push_back(inspectors->Item(i));
    forgetClosedWindows(globals().newInspectors, open);
    // Every compose window, wherever it stands in the collection: one that is not the last would otherwise wait
    // until every window opened after it is closed.
    for (const auto& insp : open) {
        const OutlookItemPtr mail = composedMail(insp);
        if (!mail) continue;
        const std::string handled = getEmailUserProp(mail, kEmailHandledProp);
        if (handled.empty()) {
            setEmailUserProp(mail, kEmailHandledProp, "no");
            adxOutlookAppEvents1NewInspector(&host_, insp);
        } else if (handled == "no" && !runDue(globals().newInspectors, insp)) {
            // Found before, and its preparation did not end: it is handed over again.
            adxOutlookAppEvents1NewInspector(&host_, insp);
        }
    }
    checkInspectorsTimer_.setEnabled(true);
}

void OutlookMarking::TimerOutlookInspectorTimer(TComponent*)
{
    inspectorTimer_.setEnabled(false);
    // Every window with a call since the last run, each with what it took when it opened: a later window's call
    // must not take an earlier one's place. The list is read first, as preparing a window may show a message, and
    // the host's events go on meanwhile.
    auto& windows = globals().newInspectors;
    std::vector<TrackedInspector> due;
    for (TrackedInspector& tracked : windows) {
        if (!tracked.runDue) continue;
        tracked.runDue = false;
        due.push_back(tracked);
    }
    for (const TrackedInspector& tracked : due) {
        if (prepareInspector(tracked.inspector, tracked.answered) == Preparation::waiting) continue;
        // Done with, unless another call for the window came meanwhile.
        std::erase_if(windows,
                      [&](const TrackedInspector& t) { return t.inspector == tracked.inspector && !t.runDue; });
    }
}

OutlookMarking::Preparation OutlookMarking::prepareInspector(const std::shared_ptr<ol::Inspector>& insp,
                                                             const OutlookItemPtr& answered)
{
    AddInGlobals& g = globals();
    if (!insp) return Preparation::done;
    OutlookItemPtr current;
    std::shared_ptr<platform::word::Document> doc;
    try {
        current = insp->CurrentItem();
        if (!current) return Preparation::done;
        doc = insp->WordEditor();
    } catch (const std::exception&) {
        return Preparation::done;
    }
    if (!doc) {
        writeLogLine("Event:NewInspector: objDoc = nil");
        return Preparation::done;
    }
    OutlookItemPtr item = getOutlookItem(current);
    if (!item) return Preparation::done;
    // Everything below concerns this window's item, also when the user has since gone back to another window.

    // The default marking as a marking text of the mail host. It is composed only for a window that is prepared now:
    // a window may open before the configuration is loaded, and wait.
    const auto defaultMarking = [&g] {
        selectMarkingFromXJSON(*g.RelForm, g.defaultMarkingXJSON);
        g.classificationFormat.app = "Outlook";
        return g.RelForm->getXJSONStrFromRelForm();
    };

    // Preparing fills in what the item lacks: a marking the user chose before (within the first second of a mail's
    // window) stays as chosen.
    const auto chosen = [&item] { return !getEmailUserProp(item, kCurrentMarkProp).empty(); };
    const auto applyDefault = [&] {
        setEmailUserProp(item, kNextMarkProp, defaultMarking());
        addMarkerToInspector(insp);
    };

    switch (outlookItemKind(item->Class())) {
    case OutlookItemKind::mail: {
        // The check timer hands a compose window over with the flag "no"; an empty one means not yet found.
        const std::string handled = getEmailUserProp(item, kEmailHandledProp);
        if (handled.empty()) return Preparation::waiting;
        if (handled != "no") return Preparation::done;
        setEmailUserProp(item, kEmailHandledProp, "yes");
        const bool sentBefore = restoreSentMarking(*g.RelForm, item);
        const bool chosenBefore = chosen();
        if (!chosenBefore) setEmailUserProp(item, kNextMarkProp, defaultMarking());
        // A mail with content already (a reply, a forward, a signature) carries a marking over: the header of the
        // item selected when the window opened, else a text marking quoted in the body. The body is read once (it
        // may be long) and let go before a marking is applied.
        if (const std::string body = item->Body(); !sentBefore && hasContent(*item, body)) {
            if (const std::string carried = carriedMarking(*g.RelForm, answered, body, true); !carried.empty()) {
                setMarkingFloor(*g.RelForm, item, carried);
                if (!chosenBefore) setEmailUserProp(item, kNextMarkProp, carried);
            }
        }
        if (g.useDefaultMarking && !chosenBefore) addMarkerToInspector(insp);
        break;
    }
    case OutlookItemKind::appointment:
        // Only an appointment that was never saved; a saved one keeps what it has.
        if (item->EntryID().empty() && g.useDefaultMarking && !chosen()) applyDefault();
        break;
    case OutlookItemKind::meeting:
        if (g.useDefaultMarking && !chosen()) applyDefault();
        break;
    case OutlookItemKind::unsupported:
        break;
    }
    return Preparation::done;
}

void OutlookMarking::adxOutlookAppEvents1ExplorerSelectionChange(TComponent*)
{
    AddInGlobals& g = globals();
    g.selectedItem.reset();
    std::shared_ptr<ol::Selection> selection;
    try {
        auto explorer = host_.FOutlook ? host_.FOutlook->ActiveExplorer() : nullptr;
        if (explorer) selection = explorer->Selection();
    } catch (const std::exception&) {
        selection = nullptr;
    }
    if (!selection || selection->Count() != 1) return;
    // The item, not its header: the header is read when a window answers it, under the header name in force then.
    try {
        g.selectedItem = getOutlookItem(selection->Item(1));
    } catch (const std::exception&) {
        g.selectedItem.reset();
    }
}

void OutlookMarking::adxOutlookAppEvents1InspectorAttachmentSelectionChange(TComponent*) {}

} // namespace mkw::addin
