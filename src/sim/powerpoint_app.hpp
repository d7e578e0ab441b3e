#pragma once

#include "platform/office/powerpoint.hpp"
#include "sim/document_properties.hpp"
#include "sim/event_sinks.hpp"
#include "sim/pdf_saved_file.hpp"
#include "sim/powerpoint_text_range.hpp"

#include <optional>
#include <vector>

namespace mkw::sim::powerpoint {

namespace pp = platform::powerpoint;

// Tag names are kept upper-cased, as the host keeps them, in the order they were added.
class Tags : public pp::Tags {
public:
    void Add(const std::string& name, const std::string& value) override;
    std::string Item(const std::string& name) const override;

    std::vector<std::pair<std::string, std::string>> entries;
};

class TextFrame : public pp::TextFrame {
public:
    void DeleteText() override { store->clear(); }
    std::unique_ptr<platform::TextRange> TextRange() override { return std::make_unique<powerpoint::TextRange>(store); }

    std::shared_ptr<TextStore> store = std::make_shared<TextStore>();
};

class Shape : public pp::Shape {
public:
    // A text box, or (withTextFrame false) a shape that holds no text, such as a picture.
    Shape(std::string name, float left, float top, float width, float height, bool withTextFrame = true);

    std::string Name() const override { return name_; }
    void SetName(const std::string& name) override { name_ = name; }
    std::shared_ptr<pp::TextFrame> TextFrame() override;

    float left, top, width, height;
    int orientation = pp::msoTextOrientationHorizontal;
    std::shared_ptr<powerpoint::TextFrame> textFrame; // null for a shape without text

private:
    std::string name_;
};

class Shapes : public pp::Shapes {
public:
    int Count() const override { return static_cast<int>(items.size()); }
    std::shared_ptr<pp::Shape> Item(int index) override;
    std::shared_ptr<pp::Shape> AddTextbox(int orientation, float left, float top, float width, float height) override;

    std::vector<std::shared_ptr<Shape>> items;
};

class Slide : public pp::Slide {
public:
    explicit Slide(int index) : index_(index) {}
    int SlideIndex() const override { return index_; }
    std::shared_ptr<pp::Tags> Tags() override { return tags; }
    std::shared_ptr<pp::Shapes> Shapes() override { return shapes; }

    std::shared_ptr<powerpoint::Tags> tags = std::make_shared<powerpoint::Tags>();
    std::shared_ptr<powerpoint::Shapes> shapes = std::make_shared<powerpoint::Shapes>();

private:
    int index_;
};

class HeaderFooter : public pp::HeaderFooter {
public:
    int Visible() const override { return visible; }
    void SetVisible(int value) override { visible = value; }
    std::string Text() const override { return text; }
    void SetText(const std::string& value) override { text = value; }

    int visible = 0;
    std::string text;
};

class HeadersFooters : public pp::HeadersFooters {
public:
    std::shared_ptr<pp::HeaderFooter> Header() override { return header; }
    std::shared_ptr<pp::HeaderFooter> Footer() override { return footer; }

    std::shared_ptr<HeaderFooter> header = std::make_shared<HeaderFooter>();
    std::shared_ptr<HeaderFooter> footer = std::make_shared<HeaderFooter>();
};

class Master : public pp::Master {
public:
    Master(float width, float height) : width(width), height(height) {}
    float Width() const override { return width; }
    float Height() const override { return height; }
    std::shared_ptr<pp::HeadersFooters> HeadersFooters() override { return headersFooters; }

    float width;
    float height;
    std::shared_ptr<powerpoint::HeadersFooters> headersFooters = std::make_shared<powerpoint::HeadersFooters>();
};

// A snapshot of slides: a selection's slide range, or a presentation's slides.
class SlideList : public pp::Slides, public pp::SlideRange {
public:
    explicit SlideList(std::vector<std::shared_ptr<Slide>> slides) : slides_(std::move(slides)) {}
    int Count() const override { return static_cast<int>(slides_.size()); }
    std::shared_ptr<pp::Slide> Item(int index) override;

private:
    std::vector<std::shared_ptr<Slide>> slides_;
};

class Presentation : public pp::Presentation {
public:
    explicit Presentation(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return file.name(name_); }
    std::shared_ptr<pp::Slides> Slides() override { return std::make_shared<SlideList>(slides); }
    std::shared_ptr<pp::Master> SlideMaster() override { return slideMaster; }
    std::shared_ptr<pp::Master> NotesMaster() override { return notesMaster; }
    std::shared_ptr<pp::Master> HandoutMaster() override { return handoutMaster; }
    std::shared_ptr<platform::DocumentProperties> CustomDocumentProperties() override { return customProperties; }

    // Appends a slide without raising an event.
    std::shared_ptr<Slide> addSlide();

    std::vector<std::shared_ptr<Slide>> slides;
    // A wide slide of 960 by 540 points; notes and handout pages in portrait.
    std::shared_ptr<Master> slideMaster = std::make_shared<Master>(960.0f, 540.0f);
    std::shared_ptr<Master> notesMaster = std::make_shared<Master>(540.0f, 720.0f);
    std::shared_ptr<Master> handoutMaster = std::make_shared<Master>(540.0f, 720.0f);
    std::shared_ptr<DocumentProperties> customProperties = std::make_shared<DocumentProperties>();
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
    explicit DocumentWindow(std::shared_ptr<powerpoint::Presentation> presentation)
        : presentation_(std::move(presentation))
    {
    }
    std::shared_ptr<pp::Presentation> Presentation() override { return presentation_; }
    // Raises ComError when no slide is selected.
    std::shared_ptr<pp::Selection> Selection() override;
    // Its slide raises ComError when the window shows none.
    std::shared_ptr<pp::View> View() override;
    float Left() const override { return left; }
    float Top() const override { return top; }

    float left = 0;
    float top = 0;
    std::vector<std::shared_ptr<Slide>> selected;
    std::shared_ptr<Slide> viewed;

private:
    std::shared_ptr<powerpoint::Presentation> presentation_;
};

class Application : public pp::Application {
public:
    std::shared_ptr<pp::DocumentWindow> ActiveWindow() override { return window_; }
    std::shared_ptr<pp::Presentation> ActivePresentation() override { return active_; }
    float Width() const override { return width; }
    float Height() const override { return height; }
    void advise(pp::ApplicationEvents* sink) override { sinks_.advise(sink); }
    void unadvise(pp::ApplicationEvents* sink) override { sinks_.unadvise(sink); }

    float width = 1024;
    float height = 768;

    // A new, active presentation without slides.
    std::shared_ptr<Presentation> newPresentation(std::string name);
    // A presentation opened from its package file and made active, its first slide selected and in view, as a user
    // opens a saved file: the file is the presentation's, which counts as saved. Raises ComError, opening nothing,
    // for a file that cannot be read as a presentation (package_readers.hpp).
    std::shared_ptr<Presentation> openFile(const std::filesystem::path& file);
    // Appends a slide, selects and shows it in the active window, and raises PresentationNewSlide.
    std::shared_ptr<Slide> newSlide(const std::shared_ptr<Presentation>& presentation);
    bool save(const std::shared_ptr<Presentation>& presentation);
    // Raises PresentationPrint; the event cannot stop printing.
    void print(const std::shared_ptr<Presentation>& presentation);

    const std::vector<std::shared_ptr<Presentation>>& presentations() const { return presentations_; }
    // The window of the active presentation, as the simulation holds it (null when none is open).
    const std::shared_ptr<DocumentWindow>& window() const { return window_; }

    // Saving and fixed-format export: the Save As dialog saves the presentation active when it was made.
    std::shared_ptr<pp::FileDialog> FileDialog(int type) override;

private:
    // Gives the presentation its host's saving and makes it the active one, in a window of its own.
    void adopt(const std::shared_ptr<Presentation>& presentation);

    EventSinks<pp::ApplicationEvents> sinks_;
    std::vector<std::shared_ptr<Presentation>> presentations_;
    std::shared_ptr<Presentation> active_;
    std::shared_ptr<DocumentWindow> window_;
};

} // namespace mkw::sim::powerpoint
