#pragma once

#include "platform/office/excel.hpp"
#include "sim/event_sinks.hpp"
#include "sim/pdf_saved_file.hpp"

#include <optional>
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

    // Saving and fixed-format export
    void Save() override { file.save(); }
    bool Saved() const override { return file.saved; }
    std::string Path() const override { return file.folder.string(); }
    void ExportAsFixedFormat(const ExportOptions& options) override;
    SavedFile file;
    std::optional<ExportOptions> lastExport;

private:
    std::string name_;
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
