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

    virtual std::shared_ptr<DocumentWindow> ActiveWindow() = 0;
    virtual std::shared_ptr<Presentation> ActivePresentation() = 0;

    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;

    // Saving and fixed-format export: a new dialog of a type (msoFileDialogSaveAs); raises ComError for a type the
    // host does not offer.
    virtual std::shared_ptr<powerpoint::FileDialog> FileDialog(int type) = 0;
};

} // namespace mkw::platform::powerpoint
