#include "addin/core/add_in_globals.hpp"
#include "addin/core/custom_property.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/powerpoint/powerpoint_host.hpp"
#include "addin/powerpoint/powerpoint_marking.hpp"
#include "framework/event_binding.hpp"
#include "platform/com.hpp"

#include <utility>

namespace mkw::addin {

using framework::TComponent;

namespace {

constexpr const char* kDefaultMarkingProperty = "defaultMarking";

} // namespace

PowerPointMarking::PowerPointMarking(const framework::TadxCOMAddInModule& host,
                                     framework::TadxPowerPointAppEvents& events, framework::TTimer& defaultMarkingTimer,
                                     RibbonHandlers& ribbon)
    : host_(host), defaultMarkingTimer_(defaultMarkingTimer)
{
    bindClick(ribbon, "rtMarkwardenPowerPointControls0Controls3Click", *this,
              &PowerPointMarking::rtMarkwardenPowerPointControls0Controls3Click);
    framework::bindEvent(defaultMarkingTimer_.OnTimer, *this, &PowerPointMarking::TimerPptDefaultMarkingTimer);
    framework::bindEvent(events.OnPresentationNewSlide, *this,
                         &PowerPointMarking::adxPowerPointAppEvents1PresentationNewSlide);
    framework::bindEvent(events.OnPresentationBeforeSave, *this,
                         &PowerPointMarking::adxPowerPointAppEvents1PresentationBeforeSave);
    framework::bindEvent(events.OnPresentationPrint, *this,
                         &PowerPointMarking::adxPowerPointAppEvents1PresentationPrint);
}

// "Stand. Class": the dialog, as it stands, chooses the marking that new slides get.
void PowerPointMarking::rtMarkwardenPowerPointControls0Controls3Click(TComponent*)
{
    AddInGlobals& g = globals();
    TRelForm& form = initialised(g.RelForm);
    g.classificationFormat.app = "PowerPoint";
    if (form.ShowModal() != platform::ModalResult::Ok) return;
    g.currentMarkingText = form.markingStr;
    g.currentMarkingXJSON = form.xMarkingStr;
    setPowerPointDocProperty(kDefaultMarkingProperty, g.currentMarkingXJSON);
}

// The slide the event names is the one marked, at once or by the timer: by then the user may have selected another
// slide, one marked higher, which the default would relabel.
void PowerPointMarking::adxPowerPointAppEvents1PresentationNewSlide(
    TComponent*, const std::shared_ptr<platform::powerpoint::Slide>& Sld)
{
    if (!Sld) throw platform::ComError(platform::E_FAIL, "the new-slide event names no slide");
    const NewSlide added{Sld, activePresentation(host_)};
    const std::string defaultMarking = getPowerPointDocProperty(kDefaultMarkingProperty);
    if (!defaultMarking.empty()) {
        markSlides(defaultMarking, {added});
        return;
    }
    slidesAwaitingMarking_.push_back(added);
    defaultMarkingTimer_.setEnabled(true);
}

void PowerPointMarking::TimerPptDefaultMarkingTimer(TComponent*)
{
    defaultMarkingTimer_.setEnabled(false);
    // Every slide added since the last run gets this run's marking, or, when it fails, none.
    const std::vector<NewSlide> added = std::exchange(slidesAwaitingMarking_, {});
    AddInGlobals& g = globals();
    if (g.useDefaultMarking) {
        // Without a default marking from the start-up, the slide would show the first classification under a tag
        // that names none.
        if (g.initialMarkingXJSON.empty()) throw MarkingError("there is no default marking to give the new slide");
        g.initialMarkingXJSON = setAppInXJSONStr(g.initialMarkingXJSON, TApp::PowerPoint);
        markSlides(g.initialMarkingXJSON, added);
        return;
    }
    showMessageBox("Markwarden",
                   std::string("Set the default Classification and Release for new slides.") + "\r" +
                       "(note, the default can be changed through the menu item Standard Marking)",
                   platform::MessageIcon::Information, {platform::DialogButton::Ok});
    rtMarkwardenPowerPointControls0Controls3Click(nullptr);
    // A cancelled dialog leaves the marking that was current before, which the new slide then gets.
    if (!g.currentMarkingXJSON.empty()) markSlides(g.currentMarkingXJSON, added);
}

// The checks before save and print judge and change the presentation the host names, which need not be the active
// one.
void PowerPointMarking::adxPowerPointAppEvents1PresentationBeforeSave(
    TComponent*, const std::shared_ptr<platform::powerpoint::Presentation>& Pres, bool& Cancel)
{
    AddInGlobals& g = globals();
    const auto presentation = Pres ? Pres : activePresentation(host_);
    try {
        const std::string marking = presentation->Slides()->Item(1)->Tags()->Item(g.xMarkingName);
        setCustomProperty(*presentation->CustomDocumentProperties(), g.xMarkingName, marking);
    } catch (const std::exception&) {
        // The copy for readers of the file never stops a save.
    }
    if (!g.config.powerPointEnforceMarking) return;
    // A check that fails part-way has not passed: the save stays cancelled. A passing check leaves a cancel that
    // another handler set before it.
    const bool cancelledBefore = Cancel;
    Cancel = true;
    if (ensureMarkings(*presentation)) Cancel = cancelledBefore;
}

void PowerPointMarking::adxPowerPointAppEvents1PresentationPrint(
    TComponent*, const std::shared_ptr<platform::powerpoint::Presentation>& Pres)
{
    if (globals().config.powerPointEnforceMarking) ensureMarkings(Pres ? *Pres : *activePresentation(host_));
}

} // namespace mkw::addin
