#pragma once
// The mail host's marking: preparing the items of compose windows (the default marking of a new mail, the marking
// carried over from the mail answered), the marking of a mail's body and subject, and the check before send that
// the marking is still there. AddMarker applies the marking chosen to the open item of whichever host runs.

#include "addin/excel/excel_marking.hpp"
#include "addin/powerpoint/powerpoint_marking.hpp"
#include "addin/word/word_marking.hpp"
#include "framework/app_events.hpp"
#include "framework/module.hpp"
#include "framework/timer.hpp"

#include <functional>
#include <memory>
#include <string>

namespace mkw::addin {

// The mail host's marking, a concern of the add-in module.
class OutlookMarking {
public:
    void AddMarker();
    void AddMarker2Mail_Word();
    // AddMarker and AddMarker2Mail_Word for the mail of this compose window, whichever window is active.
    void addMarkerToInspector(const std::shared_ptr<platform::outlook::Inspector>& insp);
    void AddMarker2Mail_Word(const std::shared_ptr<platform::outlook::Inspector>& insp);
    bool verifyXHeaderWithMarking();
    void adxOutlookAppEvents1NewInspector(framework::TComponent* Sender,
                                          const std::shared_ptr<platform::outlook::Inspector>& Inspector);
    void TimerOutlookInspectorTimer(framework::TComponent* Sender);
    void TimerCheckInspectorsTimer(framework::TComponent* Sender);
    void adxOutlookAppEvents1ExplorerSelectionChange(framework::TComponent* Sender);
    void adxOutlookAppEvents1InspectorAttachmentSelectionChange(framework::TComponent* Sender);
    // Carries the answered mail's marking over as the floor of every window not yet prepared: the configuration has
    // just been loaded, and a window opened before it could not read its floor then.
    void carryOverToWaitingWindows();

protected:
    // Binds the mail host's events and the two inspector timers. AddMarker hands the other hosts' items to their
    // marking; `classify` opens the classification dialog on the open item.
    OutlookMarking(framework::TadxCOMAddInModule& host, framework::TadxOutlookAppEvents& events,
                   framework::TTimer& inspectorTimer, framework::TTimer& checkInspectorsTimer, WordMarking& word,
                   ExcelMarking& excel, PowerPointMarking& powerPoint, std::function<void()> classify);

private:
    // done: the window needs no further run; waiting: a mail the check timer has not found yet.
    enum class Preparation { done, waiting };
    // The 50 ms run for one window: the default marking, the marking carried over from the mail answered (the item
    // selected when it opened), and the marking applied when the configuration asks for it.
    Preparation prepareInspector(const std::shared_ptr<platform::outlook::Inspector>& insp,
                                 const std::shared_ptr<platform::outlook::Item>& answered);

    framework::TadxCOMAddInModule& host_;
    framework::TTimer& inspectorTimer_;
    framework::TTimer& checkInspectorsTimer_;
    WordMarking& word_;
    ExcelMarking& excel_;
    PowerPointMarking& powerPoint_;
    std::function<void()> classify_;
};

} // namespace mkw::addin
