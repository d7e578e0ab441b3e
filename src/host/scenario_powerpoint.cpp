/*
 * Handles commands on the simulated presentation application. new-slide adds a slide to the last
 * opened presentation. select-slides sets the active window's selection and the slide in view.
 * show presentation writes the active presentation into the transcript: its custom properties, its
 * three masters, and per slide its tags, shapes and text runs. activeWindow and shownPresentation
 * both fail with "no presentation is open" when there is no window or no presentation in it.
 * number and colour turn values into stable transcript text.
 */
#include "host/scenario_powerpoint.hpp"

#include <cstdio>
#include <sstream>

namespace mkw::host {

namespace {

namespace ppsim = sim::powerpoint;

std::shared_ptr<ppsim::DocumentWindow> activeWindow(ScenarioContext& context, const std::string& verb)
{
    auto window = context.powerpoint(verb).window();
    if (!window) throw ScenarioCommandError("no presentation is open");
    return window;
}

std::shared_ptr<ppsim::Presentation> shownPresentation(ppsim::DocumentWindow& window)
{
    auto presentation = std::dynamic_pointer_cast<ppsim::Presentation>(window.Presentation());
    if (!presentation) throw ScenarioCommandError("no presentation is open");
    return presentation;
}

// Uses default stream formatting, which keeps six significant digits: 12.5 gives "12.5" and
// 1234567 gives "1.23457e+06".
std::string number(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The colour reference as the host stores it: 0xBBGGRR.
std::string colour(std::uint32_t rgb)
{
    char text[16];
    // Writes six upper-case hex digits, zero-padded, so 255 gives "0x0000FF".
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(rgb));
    return text;
}

// Writes a master's size and its header and footer, with visibility as numeric text.
void showMaster(sim::Transcript& transcript, const char* kind, const ppsim::Master& master)
{
    const auto& hf = *master.headersFooters;
    transcript.add("master", {{"kind", kind},
                              {"width", number(master.width)},
                              {"height", number(master.height)},
                              {"header-visible", std::to_string(hf.header->visible)},
                              {"header", hf.header->text},
                              {"footer-visible", std::to_string(hf.footer->visible)},
                              {"footer", hf.footer->text}});
}

void newSlide(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 1);
    auto* powerpoint = context.runningHost().powerpoint();
    // Fails unless the presentation application runs with at least one presentation open.
    if (!powerpoint || powerpoint->presentations().empty())
        throw ScenarioCommandError("new-slide needs an open presentation in powerpoint");
    context.transcript.add("event", {{"event", "PresentationNewSlide"}});
    // The slide goes to the last presentation in the list, whichever window is active.
    powerpoint->newSlide(powerpoint->presentations().back());
}

void selectSlides(ScenarioContext& context, const ScenarioCommand& command)
{
    auto window = activeWindow(context, "select-slides");
    auto presentation = shownPresentation(*window);
    std::vector<std::shared_ptr<ppsim::Slide>> chosen;
    for (const std::string& text : std::span(command.words).subspan(1)) {
        // Slide numbers start at 1. With three slides, "select-slides 2 4" fails on 4.
        const std::uint64_t n = parseNumber(text, "slide number");
        if (n < 1 || n > presentation->slides.size())
            throw ScenarioCommandError("no slide " + text + " in the presentation");
        chosen.push_back(presentation->slides[n - 1]);
    }
    // The selection is assigned only after every number passes, so a bad number leaves the window
    // unchanged.
    window->selected = chosen;
    // With no numbers nothing is in view; otherwise the first number given is in view, even if it
    // is not the lowest.
    window->viewed = chosen.empty() ? nullptr : chosen.front();
}

void showPresentation(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 2);
    auto& transcript = context.transcript;
    auto window = activeWindow(context, "show presentation");
    auto presentation = shownPresentation(*window);
    transcript.add("presentation",
                   {{"name", presentation->Name()}, {"slides", std::to_string(presentation->slides.size())}});
    auto& properties = *presentation->customProperties;
    // The property collection is indexed from 1 to Count inclusive.
    for (int i = 1; i <= properties.Count(); ++i) {
        auto property = properties.Item(i);
        transcript.add("property", {{"name", property->Name()}, {"value", property->Value()}});
    }
    showMaster(transcript, "slide", *presentation->slideMaster);
    showMaster(transcript, "notes", *presentation->notesMaster);
    showMaster(transcript, "handout", *presentation->handoutMaster);
    for (const auto& slide : presentation->slides) {
        const std::string index = std::to_string(slide->SlideIndex());
        transcript.add("slide", {{"slide", index}});
        for (const auto& [name, value] : slide->tags->entries)
            transcript.add("tag", {{"slide", index}, {"name", name}, {"value", value}});
        // Shapes are numbered from 1 within each slide, in list order, and the runs use the same
        // number.
        int shapeNumber = 0;
        for (const auto& shape : slide->shapes->items) {
            const std::string shapeIndex = std::to_string(++shapeNumber);
            transcript.add("shape", {{"slide", index},
                                     {"shape", shapeIndex},
                                     {"name", shape->Name()},
                                     {"left", number(shape->left)},
                                     {"top", number(shape->top)},
                                     {"width", number(shape->width)},
                                     {"height", number(shape->height)},
                                     {"text", shape->textFrame ? shape->textFrame->store->text() : "(no text frame)"}});
            // A shape without a text frame gets a placeholder text and no run lines.
            if (!shape->textFrame) continue;
            for (const ppsim::TextRun& run : shape->textFrame->store->runs()) {
                transcript.add("run", {{"slide", index},
                                       {"shape", shapeIndex},
                                       {"text", run.text},
                                       {"font", run.format.font},
                                       {"size", number(run.format.size)},
                                       {"color", colour(run.format.color)},
                                       {"bold", std::to_string(run.format.bold)},
                                       {"italic", std::to_string(run.format.italic)},
                                       {"underline", std::to_string(run.format.underline)},
                                       {"align", ppsim::alignmentName(run.alignment)}});
            }
        }
    }
}

constexpr ScenarioVerb kVerbs[] = {
    {"new-slide", newSlide},
    {"select-slides", selectSlides},
    {"show presentation", showPresentation},
};

} // namespace

ScenarioVerbs powerpointScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
