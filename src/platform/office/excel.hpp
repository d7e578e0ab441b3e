#pragma once

#include "platform/office/application.hpp"
#include "platform/office/document_properties.hpp"

#include <memory>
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

    // Document properties: the built-in set by index (Title 1, Subject 2, Author 3, Keywords 4, Comments 5,
    // LastAuthor 7, Category 18, Format 19, Manager 20, Company 21).
    virtual std::shared_ptr<DocumentProperties> BuiltInDocumentProperties() = 0;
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
