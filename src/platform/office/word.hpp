#pragma once

#include "platform/office/application.hpp"

#include <memory>
#include <string>

// The members of the word processor's object model that the add-in uses.
namespace mkw::platform::word {

class Document {
public:
    virtual ~Document() = default;
    virtual std::string Name() const = 0;
    virtual std::string FullName() const = 0;

    // Saving and fixed-format export
    static constexpr int wdExportFormatPDF = 17;
    static constexpr int wdExportOptimizeForPrint = 0;
    static constexpr int wdExportAllDocument = 0;
    static constexpr int wdExportDocumentContent = 0;
    static constexpr int wdExportCreateNoBookmarks = 0;
    // The arguments of ExportAsFixedFormat, by their names.
    struct ExportOptions {
        std::string OutputFileName;
        int ExportFormat = wdExportFormatPDF;
        bool OpenAfterExport = false;
        int OptimizeFor = wdExportOptimizeForPrint;
        int Range = wdExportAllDocument;
        int From = 1;
        int To = 1;
        int Item = wdExportDocumentContent;
        bool IncludeDocProps = false;
        bool KeepIRM = true;
        int CreateBookmarks = wdExportCreateNoBookmarks;
        bool DocStructureTags = true;
        bool BitmapMissingFonts = true;
        bool UseISO19005_1 = false;
    };
    // Saves under the current file name; a document never saved stays unsaved (no file name is asked here).
    virtual void Save() = 0;
    virtual bool Saved() const = 0;
    // The folder of the saved file; empty until the document was saved.
    virtual std::string Path() const = 0;
    // Renders the document into a file; raises ComError when it cannot.
    virtual void ExportAsFixedFormat(const ExportOptions& options) = 0;
};

class ApplicationEvents {
public:
    virtual ~ApplicationEvents() = default;
    virtual void NewDocument(const std::shared_ptr<Document>&) {}
    virtual void DocumentBeforeSave(const std::shared_ptr<Document>&, bool& /*saveAsUI*/, bool& /*cancel*/) {}
    virtual void DocumentBeforePrint(const std::shared_ptr<Document>&, bool& /*cancel*/) {}
};

class Application : public OfficeApplication {
public:
    HostType hostType() const override { return HostType::Word; }
    Application* asWord() override { return this; }

    virtual std::shared_ptr<Document> ActiveDocument() = 0;

    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;
};

} // namespace mkw::platform::word
