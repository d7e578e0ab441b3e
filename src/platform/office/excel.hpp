#pragma once

#include "platform/office/application.hpp"

#include <memory>
#include <optional>
#include <string>

// The members of the spreadsheet host's object model that the add-in uses.
namespace mkw::platform::excel {

class Worksheet {
public:
    virtual ~Worksheet() = default;
    virtual std::string Name() const = 0;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    virtual std::string Name() const = 0;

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

    virtual std::shared_ptr<Workbook> ActiveWorkbook() = 0;

    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;
};

} // namespace mkw::platform::excel
