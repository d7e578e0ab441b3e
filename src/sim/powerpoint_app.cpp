#include "sim/powerpoint_app.hpp"

namespace mkw::sim::powerpoint {

std::shared_ptr<Presentation> Application::newPresentation(std::string name)
{
    auto presentation = std::make_shared<Presentation>(std::move(name));
    presentation->file.beforeSave = [this, weak = std::weak_ptr<Presentation>(presentation)] {
        return save(weak.lock());
    };
    presentations_.push_back(presentation);
    active_ = presentation;
    window_ = std::make_shared<DocumentWindow>(presentation);
    return presentation;
}

std::shared_ptr<Slide> Application::newSlide(const std::shared_ptr<Presentation>& presentation)
{
    auto slide = std::make_shared<Slide>(static_cast<int>(presentation->slides.size()) + 1);
    presentation->slides.push_back(slide);
    sinks_.raise([&](pp::ApplicationEvents& sink) { sink.PresentationNewSlide(slide); });
    return slide;
}

bool Application::save(const std::shared_ptr<Presentation>& presentation)
{
    bool cancel = false;
    sinks_.raise([&](pp::ApplicationEvents& sink) { sink.PresentationBeforeSave(presentation, cancel); });
    if (!cancel) ++presentation->saves;
    return !cancel;
}

void Application::print(const std::shared_ptr<Presentation>& presentation)
{
    sinks_.raise([&](pp::ApplicationEvents& sink) { sink.PresentationPrint(presentation); });
    ++presentation->prints;
}

} // namespace mkw::sim::powerpoint
