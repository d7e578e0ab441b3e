#pragma once

#include "platform/office/application.hpp"

#include <memory>
#include <string>

// The members of the presentation host's object model that the add-in uses.
namespace mkw::platform::powerpoint {

class Slide {
public:
    virtual ~Slide() = default;
    virtual int SlideIndex() const = 0;
};

class Presentation {
public:
    virtual ~Presentation() = default;
    virtual std::string Name() const = 0;
};

class DocumentWindow {
public:
    virtual ~DocumentWindow() = default;
    virtual std::shared_ptr<powerpoint::Presentation> Presentation() = 0;
};

class ApplicationEvents {
public:
    virtual ~ApplicationEvents() = default;
    virtual void PresentationNewSlide(const std::shared_ptr<Slide>&) {}
    virtual void PresentationBeforeSave(const std::shared_ptr<Presentation>&, bool& /*cancel*/) {}
    virtual void PresentationPrint(const std::shared_ptr<Presentation>&) {}
};

class Application : public OfficeApplication {
public:
    HostType hostType() const override { return HostType::PowerPoint; }
    Application* asPowerPoint() override { return this; }

    virtual std::shared_ptr<DocumentWindow> ActiveWindow() = 0;
    virtual std::shared_ptr<Presentation> ActivePresentation() = 0;

    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;
};

} // namespace mkw::platform::powerpoint
