#pragma once
// Presentation marking: a tag with the marking JSON text and a "Markwarden" text box on each classified slide, the
// presentation's custom properties, the default marking of new slides, the Stand. Class button, and the checks
// before save and print that compare every slide with the first.

#include "addin/ribbon/ribbon_binding.hpp"
#include "framework/app_events.hpp"
#include "framework/module.hpp"
#include "framework/timer.hpp"
#include "platform/office/powerpoint.hpp"

#include <memory>
#include <string>
#include <vector>

namespace mkw::addin {

// The presentation host's marking, a concern of the add-in module.
class PowerPointMarking {
public:
    void addMarker2PowerPoint(const std::string& xMarking);
    bool powerPointEnsureMarkings();
    void setPowerPointDocProperty(const std::string& name, const std::string& value);
    std::string getPowerPointDocProperty(const std::string& name);
    void rtMarkwardenPowerPointControls0Controls3Click(framework::TComponent* Sender);
    void TimerPptDefaultMarkingTimer(framework::TComponent* Sender);
    void adxPowerPointAppEvents1PresentationNewSlide(framework::TComponent* Sender,
                                                     const std::shared_ptr<platform::powerpoint::Slide>& Sld);
    void adxPowerPointAppEvents1PresentationBeforeSave(framework::TComponent* Sender,
                                                       const std::shared_ptr<platform::powerpoint::Presentation>& Pres,
                                                       bool& Cancel);
    void adxPowerPointAppEvents1PresentationPrint(framework::TComponent* Sender,
                                                  const std::shared_ptr<platform::powerpoint::Presentation>& Pres);

protected:
    // Binds the presentation host's events, the default-marking timer and the Stand. Class button.
    PowerPointMarking(const framework::TadxCOMAddInModule& host, framework::TadxPowerPointAppEvents& events,
                      framework::TTimer& defaultMarkingTimer, RibbonHandlers& ribbon);

private:
    // A slide named by a new-slide event, with the presentation that was active then, whose slide master places a
    // new marker box.
    struct NewSlide {
        std::shared_ptr<platform::powerpoint::Slide> slide;
        std::shared_ptr<platform::powerpoint::Presentation> presentation;
    };
    // Tags the slides with the marking and writes it into their marker boxes; composed first, so that a marking that
    // cannot be composed changes no slide.
    void markSlides(const std::string& xMarking, const std::vector<NewSlide>& slides);
    // powerPointEnsureMarkings for this presentation: its slides are checked and refreshed, its property and masters
    // written.
    bool ensureMarkings(platform::powerpoint::Presentation& presentation);

    const framework::TadxCOMAddInModule& host_;
    framework::TTimer& defaultMarkingTimer_;
    // The new slides the default-marking timer marks when it fires: those the events named, not those selected then.
    std::vector<NewSlide> slidesAwaitingMarking_;
};

} // namespace mkw::addin
