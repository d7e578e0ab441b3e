#pragma once

#include "platform/office/application.hpp"
#include "platform/office/document_properties.hpp"

#include <memory>
#include <optional>
#include <string>

// The members of the spreadsheet host's object model that the add-in uses. Object references are shared pointers;
// a member that the host refuses (while the user edits a cell, say) raises platform::ComError.
namespace mkw::platform::excel {

// The page layout of one sheet. Only the centre sections of the header and footer are written; Excel reads
// ampersands in them as its header codes.
class PageSetup {
public:
    virtual ~PageSetup() = default;
    virtual void setCenterHeader(const std::string& text) = 0;
    virtual void setCenterFooter(const std::string& text) = 0;
};

class Worksheet {
public:
    virtual ~Worksheet() = default;
    virtual std::string Name() const = 0;
    virtual std::shared_ptr<excel::PageSetup> PageSetup() = 0;
};

// The worksheets of a workbook (chart sheets are not among them), indexed from 1 as the host does.
class Worksheets {
public:
    virtual ~Worksheets() = default;
    virtual int Count() const = 0;
    // Raises ComError outside 1..Count.
    virtual std::shared_ptr<Worksheet> Item(int index) = 0;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    virtual std::string Name() const = 0;
    virtual std::shared_ptr<excel::Worksheets> Worksheets() = 0;
    virtual std::shared_ptr<DocumentProperties> CustomDocumentProperties() = 0;

    // Document properties: the built-in set by index (Title 1, Subject 2, Author 3, Keywords 4, Comments 5,
    // LastAuthor 7, Category 18, Format 19, Manager 20, Company 21).
    virtual std::shared_ptr<DocumentProperties> BuiltInDocumentProperties() = 0;

    // Saving and fixed-format export
    static constexpr int xlTypePDF = 0;
    static constexpr int xlQualityStandard = 0;
    // The arguments of ExportAsFixedFormat, by their names; From and To may be omitted.
    struct ExportOptions {
        int Type = xlTypePDF;
        std::string Filename;
        int Quality = xlQualityStandard;
        bool IncludeDocProperties = false;
        bool IgnorePrintAreas = false;
        std::optional<int> From;
        std::optional<int> To;
        bool OpenAfterPublish = false;
    };
    // Saves under the current file name; a workbook never saved stays unsaved (no file name is asked here).
    virtual void Save() = 0;
    virtual bool Saved() const = 0;
    // The folder of the saved file; empty until the workbook was saved.
    virtual std::string Path() const = 0;
    // Renders the workbook into a file; raises ComError when it cannot.
    virtual void ExportAsFixedFormat(const ExportOptions& options) = 0;
};

// The host's application events. A new sheet that is not a worksheet (a chart sheet) arrives as a null worksheet.
class ApplicationEvents {
public:
    virtual ~ApplicationEvents() = default;
    virtual void NewWorkbook(const std::shared_ptr<Workbook>&) {}
    virtual void WorkbookNewSheet(const std::shared_ptr<Workbook>&, const std::shared_ptr<Worksheet>&) {}
    virtual void WorkbookBeforeSave(const std::shared_ptr<Workbook>&, bool& /*saveAsUI*/, bool& /*cancel*/) {}
    virtual void WorkbookBeforePrint(const std::shared_ptr<Workbook>&, bool& /*cancel*/) {}
};

class Application : public OfficeApplication {
public:
    HostType hostType() const override { return HostType::Excel; }
    Application* asExcel() override { return this; }

    // Null when no workbook is open.
    virtual std::shared_ptr<Workbook> ActiveWorkbook() = 0;

    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;
};

} // namespace mkw::platform::excel
