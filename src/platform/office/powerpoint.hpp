#pragma once

#include "platform/office/application.hpp"
#include "platform/office/document_properties.hpp"
#include "platform/text_range.hpp"

#include <memory>
#include <string>

// The members of the presentation host's object model that the add-in uses. Collections count from 1; an index
// outside 1..Count raises ComError, as does a member the object cannot give (a shape without a text frame, a window
// with no slide selected).
namespace mkw::platform::powerpoint {

inline constexpr int msoTextOrientationHorizontal = 1;

// The named text values of a slide. Names ignore letter case.
class Tags {
public:
    virtual ~Tags() = default;
    // Adds the tag, or replaces the value of the tag of that name.
    virtual void Add(const std::string& name, const std::string& value) = 0;
    // The value of the tag; empty when the slide has no tag of that name.
    virtual std::string Item(const std::string& name) const = 0;
};

class TextFrame {
public:
    virtual ~TextFrame() = default;
    virtual void DeleteText() = 0;
    // The frame's whole text; the range follows the text as it grows.
    virtual std::unique_ptr<platform::TextRange> TextRange() = 0;
};

class Shape {
public:
    virtual ~Shape() = default;
    virtual std::string Name() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual std::shared_ptr<powerpoint::TextFrame> TextFrame() = 0;
};

class Shapes {
public:
    virtual ~Shapes() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Shape> Item(int index) = 0;
    // Adds a text box; positions and sizes are in points.
    virtual std::shared_ptr<Shape> AddTextbox(int orientation, float left, float top, float width, float height) = 0;
};

class Slide {
public:
    virtual ~Slide() = default;
    virtual int SlideIndex() const = 0;
    virtual std::shared_ptr<powerpoint::Tags> Tags() = 0;
    virtual std::shared_ptr<powerpoint::Shapes> Shapes() = 0;
};

class Slides {
public:
    virtual ~Slides() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Slide> Item(int index) = 0;
};

// The slides of a selection.
class SlideRange {
public:
    virtual ~SlideRange() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Slide> Item(int index) = 0;
};

class Selection {
public:
    virtual ~Selection() = default;
    virtual std::shared_ptr<powerpoint::SlideRange> SlideRange() = 0;
};

// What a document window shows.
class View {
public:
    virtual ~View() = default;
    // The slide in view.
    virtual std::shared_ptr<powerpoint::Slide> Slide() = 0;
};

class HeaderFooter {
public:
    virtual ~HeaderFooter() = default;
    virtual int Visible() const = 0; // a tri-state; 0 is hidden
    virtual void SetVisible(int visible) = 0;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class HeadersFooters {
public:
    virtual ~HeadersFooters() = default;
    virtual std::shared_ptr<HeaderFooter> Header() = 0;
    virtual std::shared_ptr<HeaderFooter> Footer() = 0;
};

// The slide, notes or handout master: its size in points and its headers and footers.
class Master {
public:
    virtual ~Master() = default;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual std::shared_ptr<powerpoint::HeadersFooters> HeadersFooters() = 0;
};

class Presentation {
public:
    virtual ~Presentation() = default;
    virtual std::string Name() const = 0;
    virtual std::shared_ptr<powerpoint::Slides> Slides() = 0;
    virtual std::shared_ptr<Master> SlideMaster() = 0;
    virtual std::shared_ptr<Master> NotesMaster() = 0;
    virtual std::shared_ptr<Master> HandoutMaster() = 0;
    virtual std::shared_ptr<DocumentProperties> CustomDocumentProperties() = 0;

    // Saving and fixed-format export
    static constexpr int msoFalse = 0;
    static constexpr int msoTrue = -1;
    static constexpr int ppFixedFormatTypePDF = 2;
    static constexpr int ppFixedFormatIntentPrint = 2;
    static constexpr int ppPrintHandoutHorizontalFirst = 2;
    static constexpr int ppPrintAll = 1;
    // The arguments of ExportAsFixedFormat, by their names; PrintRange is always omitted.
    struct ExportOptions {
        std::string Path;
        int FixedFormatType = ppFixedFormatTypePDF;
        int Intent = ppFixedFormatIntentPrint;
        int FrameSlides = msoFalse;
        int HandoutOrder = ppPrintHandoutHorizontalFirst;
        int OutputType = 1; // a PpPrintOutputType value
        int PrintHiddenSlides = msoFalse;
        int RangeType = ppPrintAll;
        std::string SlideShowName;
        bool IncludeDocProperties = false;
        bool KeepIRM = true;
        bool DocStructureTags = true;
        bool BitmapMissingFonts = true;
        bool UseISO19005_1 = false;
    };
    // msoTrue or msoFalse.
    virtual void setSaved(int state) = 0;
    virtual void Save() = 0;
    // The folder of the saved file; empty until the presentation was saved.
    virtual std::string Path() const = 0;
    // The saved file's full path; the name alone until the presentation was saved.
    virtual std::string FullName() const = 0;
    // Renders the presentation into a file; raises ComError when it cannot.
    virtual void ExportAsFixedFormat(const ExportOptions& options) = 0;
};

class DocumentWindow {
public:
    virtual ~DocumentWindow() = default;
    virtual std::shared_ptr<powerpoint::Presentation> Presentation() = 0;
    virtual std::shared_ptr<powerpoint::Selection> Selection() = 0;
    virtual std::shared_ptr<powerpoint::View> View() = 0;
    // The window's place on the screen, in points.
    virtual float Left() const = 0;
    virtual float Top() const = 0;
};

class ApplicationEvents {
public:
    virtual ~ApplicationEvents() = default;
    virtual void PresentationNewSlide(const std::shared_ptr<Slide>&) {}
    virtual void PresentationBeforeSave(const std::shared_ptr<Presentation>&, bool& /*cancel*/) {}
    virtual void PresentationPrint(const std::shared_ptr<Presentation>&) {}
};

// Saving and fixed-format export: the host's own file dialog.
inline constexpr int msoFileDialogSaveAs = 2;
class FileDialog {
public:
    virtual ~FileDialog() = default;
    virtual std::string InitialFileName() const = 0;
    virtual void setInitialFileName(const std::string& name) = 0;
    // -1 when the user confirmed a file, 0 when the dialog was cancelled.
    virtual int Show() = 0;
    // Carries out the dialog's action on the confirmed file (Save As: saves the active presentation there);
    // nothing after a cancelled dialog.
    virtual void Execute() = 0;
};

class Application : public OfficeApplication {
public:
    HostType hostType() const override { return HostType::PowerPoint; }
    Application* asPowerPoint() override { return this; }

    // Null when no presentation is open.
    virtual std::shared_ptr<DocumentWindow> ActiveWindow() = 0;
    virtual std::shared_ptr<Presentation> ActivePresentation() = 0;
    // The size of the application's main window, in points.
    virtual float Width() const = 0;
    virtual float Height() const = 0;

    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;

    // Saving and fixed-format export: a new dialog of a type (msoFileDialogSaveAs); raises ComError for a type the
    // host does not offer.
    virtual std::shared_ptr<powerpoint::FileDialog> FileDialog(int type) = 0;
};

} // namespace mkw::platform::powerpoint
