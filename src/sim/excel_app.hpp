#pragma once

#include "platform/office/excel.hpp"
#include "sim/builtin_document_properties.hpp"
#include "sim/event_sinks.hpp"

#include <vector>

namespace mkw::sim::excel {

namespace xl = platform::excel;

class Worksheet : public xl::Worksheet {
public:
    explicit Worksheet(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }

private:
    std::string name_;
};

class Workbook : public xl::Workbook {
public:
    explicit Workbook(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }

    std::vector<std::shared_ptr<Worksheet>> sheets;
    int saves = 0;
    int prints = 0;

private:
    std::string name_;

public:
    // Document properties: the built-in set, in index order; tests and scenarios reach it directly.
    std::shared_ptr<platform::DocumentProperties> BuiltInDocumentProperties() override { return builtIn; }
    std::shared_ptr<DocumentProperties> builtIn = newBuiltInDocumentProperties();
};

class Application : public xl::Application {
public:
    std::shared_ptr<xl::Workbook> ActiveWorkbook() override { return active_; }
    void advise(xl::ApplicationEvents* sink) override { sinks_.advise(sink); }
    void unadvise(xl::ApplicationEvents* sink) override { sinks_.unadvise(sink); }

    // A new, active workbook with one sheet; raises NewWorkbook.
    std::shared_ptr<Workbook> newWorkbook(std::string name);
    // Raises WorkbookNewSheet.
    std::shared_ptr<Worksheet> newSheet(const std::shared_ptr<Workbook>& workbook, std::string name);
    bool save(const std::shared_ptr<Workbook>& workbook);
    bool print(const std::shared_ptr<Workbook>& workbook);

    const std::vector<std::shared_ptr<Workbook>>& workbooks() const { return workbooks_; }

private:
    EventSinks<xl::ApplicationEvents> sinks_;
    std::vector<std::shared_ptr<Workbook>> workbooks_;
    std::shared_ptr<Workbook> active_;
};

} // namespace mkw::sim::excel
