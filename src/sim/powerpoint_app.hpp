#pragma once

#include "platform/office/powerpoint.hpp"
#include "sim/event_sinks.hpp"
#include "sim/pdf_saved_file.hpp"

#include <optional>
#include <vector>

namespace mkw::sim::powerpoint {

namespace pp = platform::powerpoint;

class Slide : public pp::Slide {
public:
    explicit Slide(int index) : index_(index) {}
    int SlideIndex() const override { return index_; }

private:
    int index_;
};

class Presentation : public pp::Presentation {
public:
    explicit Presentation(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }

    std::vector<std::shared_ptr<Slide>> slides;
    int saves = 0;
    int prints = 0;

    // Saving and fixed-format export
    void setSaved(int state) override { file.saved = state != msoFalse; }
    void Save() override { file.save(); }
    std::string Path() const override { return file.folder.string(); }
    std::string FullName() const override { return file.fullName(Name()); }
    void ExportAsFixedFormat(const ExportOptions& options) override;
    SavedFile file;
    std::optional<ExportOptions> lastExport;

private:
    std::string name_;
};

class DocumentWindow : public pp::DocumentWindow {
public:
    explicit DocumentWindow(std::shared_ptr<pp::Presentation> presentation) : presentation_(std::move(presentation)) {}
    std::shared_ptr<pp::Presentation> Presentation() override { return presentation_; }

private:
    std::shared_ptr<pp::Presentation> presentation_;
};

class Application : public pp::Application {
public:
    std::shared_ptr<pp::DocumentWindow> ActiveWindow() override { return window_; }
    std::shared_ptr<pp::Presentation> ActivePresentation() override { return active_; }
    void advise(pp::ApplicationEvents* sink) override { sinks_.advise(sink); }
    void unadvise(pp::ApplicationEvents* sink) override { sinks_.unadvise(sink); }

    // A new, active presentation without slides.
    std::shared_ptr<Presentation> newPresentation(std::string name);
    // Raises PresentationNewSlide.
    std::shared_ptr<Slide> newSlide(const std::shared_ptr<Presentation>& presentation);
    bool save(const std::shared_ptr<Presentation>& presentation);
    // Raises PresentationPrint; the event cannot stop printing.
    void print(const std::shared_ptr<Presentation>& presentation);

    const std::vector<std::shared_ptr<Presentation>>& presentations() const { return presentations_; }

    // Saving and fixed-format export: the Save As dialog saves the presentation active when it was made.
    std::shared_ptr<pp::FileDialog> FileDialog(int type) override;

private:
    EventSinks<pp::ApplicationEvents> sinks_;
    std::vector<std::shared_ptr<Presentation>> presentations_;
    std::shared_ptr<Presentation> active_;
    std::shared_ptr<DocumentWindow> window_;
};

} // namespace mkw::sim::powerpoint
