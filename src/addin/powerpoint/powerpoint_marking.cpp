#include "addin/powerpoint/powerpoint_marking.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/balloon.hpp"
#include "addin/core/custom_property.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/powerpoint/powerpoint_host.hpp"

#include <cmath>

namespace mkw::addin {

namespace pp = platform::powerpoint;

namespace {

constexpr const char* kMarkerName = "Markwarden";
// What the notes master's header and footer are made visible with.
constexpr int kHeaderFooterVisible = 1;

// The size of the dialog's output after the last composition, in pixels, taken as the marker's size in points.
struct MarkerSize {
    float width;
    float height;
};

MarkerSize markerSize(const TRelForm& form)
{
    return {static_cast<float>(form.reOutputWidth()), static_cast<float>(form.reOutputHeight())};
}

// Writes the marking just composed into the slide's marker box. Every box of the marker's name loses its text; the
// one with the lowest index shows the marking. Without one, a new box sits centred at the bottom of the slide.
void refreshMarker(pp::Slide& slide, pp::Presentation& presentation, const TRelForm& form, MarkerSize size)
{
    auto shapes = slide.Shapes();
    std::shared_ptr<pp::Shape> marker;
    for (int i = shapes->Count(); i >= 1; --i) {
        auto shape = shapes->Item(i);
        if (shape->Name() != kMarkerName) continue;
        marker = shape;
        marker->TextFrame()->DeleteText();
    }
    if (!marker) {
        auto master = presentation.SlideMaster();
        const double left = static_cast<double>(master->Width()) / 2 - static_cast<double>(size.width) / 2;
        const double top = static_cast<double>(master->Height()) - static_cast<double>(size.height);
        marker = shapes->AddTextbox(pp::msoTextOrientationHorizontal, static_cast<float>(left), static_cast<float>(top),
                                    size.width, size.height);
    }
    auto range = marker->TextFrame()->TextRange();
    form.buildMarkingTextRange(*range);
    marker->SetName(kMarkerName);
}

// Tags the slide with the marking just composed and writes it into the slide's marker box.
void markSlide(pp::Slide& slide, pp::Presentation& presentation, const TRelForm& form, MarkerSize size)
{
    const AddInGlobals& g = globals();
    slide.Tags()->Add(g.xMarkingName, g.currentMarkingXJSON);
    refreshMarker(slide, presentation, form, size);
}

// Rounds to the nearest whole number, halves to even.
int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Printed notes and handouts carry the marking that every slide is checked against, the first slide's, so they never
// show less than the slides; without one they show none rather than a marking left from before.
void writeMasterMarkings(pp::Presentation& presentation, const std::string& text)
{
    auto notes = presentation.NotesMaster()->HeadersFooters();
    if (!text.empty()) {
        notes->Header()->SetVisible(kHeaderFooterVisible);
        notes->Footer()->SetVisible(kHeaderFooterVisible);
    }
    notes->Header()->SetText(text);
    notes->Footer()->SetText(text);
    auto handout = presentation.HandoutMaster()->HeadersFooters();
    handout->Header()->SetText(text);
    handout->Footer()->SetText(text);
}

void showMarkingErrors(const std::string& errors)
{
    showErrorBox("ERROR: " + errors + "\r" + "       (please correct, then the presentation can be saved or printed)",
                 platform::DialogButton::Abort);
}

} // namespace

void PowerPointMarking::addMarker2PowerPoint(const std::string& xMarking)
{
    AddInGlobals& g = globals();
    TRelForm& form = initialised(g.RelForm);
    // Composed before any slide is touched: a marking that cannot be composed changes nothing.
    buildMarkingFromXJSON(form, xMarking, g.currentMarkingText, g.currentMarkingXJSON);
    const MarkerSize size = markerSize(form);
    auto presentation = activePresentation(host_);
    const int n = activeWindow(host_)->Selection()->SlideRange()->Count();
    for (int i = 1; i <= n; ++i)
        markSlide(*activeWindow(host_)->Selection()->SlideRange()->Item(i), *presentation, form, size);
}

void PowerPointMarking::markSlides(const std::string& xMarking, const std::vector<NewSlide>& slides)
{
    AddInGlobals& g = globals();
    TRelForm& form = initialised(g.RelForm);
    buildMarkingFromXJSON(form, xMarking, g.currentMarkingText, g.currentMarkingXJSON);
    const MarkerSize size = markerSize(form);
    for (const NewSlide& added : slides)
        markSlide(*added.slide, *added.presentation, form, size);
}

bool PowerPointMarking::powerPointEnsureMarkings()
{
    return ensureMarkings(*activePresentation(host_));
}

bool PowerPointMarking::ensureMarkings(pp::Presentation& presentation)
{
    AddInGlobals& g = globals();
    TRelForm& form = initialised(g.RelForm);
    pp::Application& app = powerPointApplication(host_);
    auto slides = presentation.Slides();
    if (slides->Count() == 0) {
        if (g.Balloon)
            g.Balloon->showTip("Markwarden Info",
                               "no slide in presentation, will not save or print an empty presentation");
        return false;
    }

    auto window = activeWindow(host_);
    const platform::ScreenPoint windowCentre{
        roundHalfEven(static_cast<double>(window->Left()) + static_cast<double>(app.Width()) / 2),
        roundHalfEven(static_cast<double>(window->Top()) + static_cast<double>(app.Height()) / 2)};
    std::string errors;
    // The first slide's marking as text, once composed; it stays empty when the first slide has none.
    std::string referenceText;
    {
        ProgressShown shown(initialised(g.ProgressForm), windowCentre);
        const std::string ref = slides->Item(1)->Tags()->Item(g.xMarkingName);
        const int refLevel = getClassLevel(form, ref);
        setCustomProperty(*presentation.CustomDocumentProperties(), g.xMarkingName, ref);

        const int count = slides->Count();
        for (int i = 1; i <= count; ++i) {
            shown.step(i, count);
            auto slide = slides->Item(i);
            const std::string tag = slide->Tags()->Item(g.xMarkingName);
            const int level = getClassLevel(form, tag);
            if (level == -1) {
                errors += "Slide " + std::to_string(i) + " has no classification" + "\r";
                continue;
            }
            buildMarkingFromXJSON(form, tag, g.currentMarkingText, g.currentMarkingXJSON);
            if (i == 1) referenceText = g.currentMarkingText;
            const MarkerSize size = markerSize(form);
            if (level > refLevel)
                errors += "Slide " + std::to_string(i) + " has higher classification than first slide" + "\r";
            refreshMarker(*slide, presentation, form, size);
        }
    }

    const bool result = errors.empty();
    if (!result) showMarkingErrors(errors);
    writeMasterMarkings(presentation, referenceText);
    return result;
}

} // namespace mkw::addin
