#pragma once

#include "platform/com.hpp"
#include "platform/office/excel.hpp"
#include "sim/builtin_document_properties.hpp"
#include "sim/document_properties.hpp"
#include "sim/event_sinks.hpp"
#include "sim/pdf_saved_file.hpp"
#include "sim/sheet_names.hpp"

#include <optional>
#include <vector>

namespace mkw::sim::excel {

namespace xl = platform::excel;

// What the objects of one simulated Excel share: while the user edits a cell, Excel refuses automation calls.
struct EditState {
    bool editingCell = false;
    // Raises ComError while a cell is being edited.
    void check() const;
};

// The result Excel gives an automation call it refuses while a cell is being edited.
inline constexpr platform::HResult kCallRefusedWhileEditing = static_cast<platform::HResult>(0x800AC472u);
// Excel keeps at most this many characters (UTF-16 code units) in one header or footer.
inline constexpr std::size_t kMaxHeaderFooterLength = 255;

class PageSetup : public xl::PageSetup {
public:
    explicit PageSetup(std::shared_ptr<const EditState> state) : state_(std::move(state)) {}
    // Raise ComError while a cell is being edited, or for a text longer than Excel keeps.
    void setCenterHeader(const std::string& text) override;
    void setCenterFooter(const std::string& text) override;

    // What the sheet shows; for tests and the scenario's inspection.
    const std::string& centerHeader() const { return centerHeader_; }
    const std::string& centerFooter() const { return centerFooter_; }

private:
    void write(std::string& section, const std::string& text);
    std::shared_ptr<const EditState> state_;
    std::string centerHeader_;
    std::string centerFooter_;
};

class Worksheet : public xl::Worksheet {
public:
    explicit Worksheet(std::string name, std::shared_ptr<const EditState> state = std::make_shared<EditState>())
        : name_(std::move(name)), state_(std::move(state)), pageSetup_(std::make_shared<excel::PageSetup>(state_))
    {
    }
    std::string Name() const override { return name_; }
    std::shared_ptr<xl::PageSetup> PageSetup() override;

    excel::PageSetup& pageSetup() { return *pageSetup_; }

private:
    std::string name_;
    std::shared_ptr<const EditState> state_;
    std::shared_ptr<excel::PageSetup> pageSetup_;
};

// A chart sheet: a sheet with a page layout of its own, not among the workbook's worksheets.
struct ChartSheet {
    ChartSheet(std::string name, std::shared_ptr<const EditState> state)
        : name(std::move(name)), pageSetup(std::move(state))
    {
    }
    std::string name;
    excel::PageSetup pageSetup;
};

class Workbook : public xl::Workbook, public std::enable_shared_from_this<Workbook> {
public:
    explicit Workbook(std::string name, std::shared_ptr<const EditState> state = std::make_shared<EditState>())
        : name_(std::move(name)), state_(std::move(state))
    {
    }
    std::string Name() const override { return file.name(name_); }
    // Raise ComError while a cell is being edited.
    std::shared_ptr<xl::Worksheets> Worksheets() override;
    std::shared_ptr<platform::DocumentProperties> CustomDocumentProperties() override;

    // A worksheet or chart sheet made for this workbook (not yet added).
    std::shared_ptr<Worksheet> makeSheet(std::string name) const { return std::make_shared<Worksheet>(name, state_); }
    std::shared_ptr<ChartSheet> makeChartSheet(std::string name) const
    {
        return std::make_shared<ChartSheet>(std::move(name), state_);
    }

    std::vector<std::shared_ptr<Worksheet>> sheets;
    std::vector<std::shared_ptr<ChartSheet>> chartSheets;
    std::shared_ptr<DocumentProperties> customProperties = std::make_shared<DocumentProperties>();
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
    std::shared_ptr<const EditState> state_;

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
    // An existing workbook with one sheet, opened and made active; it raises no event the add-in handles.
    std::shared_ptr<Workbook> openWorkbook(std::string name);
    // A workbook opened from its package file and made active, as a user opens a saved file: the file is the
    // workbook's, which counts as saved; it raises no event the add-in handles. Raises ComError, opening nothing, for
    // a file that cannot be read as a workbook (package_readers.hpp).
    std::shared_ptr<Workbook> openFile(const std::filesystem::path& file);
    // Raises WorkbookNewSheet. A name Excel refuses (kSheetNameInvalidMessage) or one another sheet of the workbook
    // has (kSheetNameTakenMessage, sheet_names.hpp) is refused with ComError before anything changes; so for a chart
    // sheet.
    std::shared_ptr<Worksheet> newSheet(const std::shared_ptr<Workbook>& workbook, std::string name);
    // Adds a chart sheet; raises WorkbookNewSheet with no worksheet.
    std::shared_ptr<ChartSheet> newChartSheet(const std::shared_ptr<Workbook>& workbook, std::string name);
    bool save(const std::shared_ptr<Workbook>& workbook);
    bool print(const std::shared_ptr<Workbook>& workbook);
    // Makes an open workbook the active one.
    void activate(const std::shared_ptr<Workbook>& workbook) { active_ = workbook; }

    // The user starts or ends editing a cell; meanwhile automation calls are refused.
    void setEditingCell(bool editing) { state_->editingCell = editing; }
    bool editingCell() const { return state_->editingCell; }

    const std::vector<std::shared_ptr<Workbook>>& workbooks() const { return workbooks_; }

private:
    // Gives the workbook its host's saving and makes it the active one.
    void adopt(const std::shared_ptr<Workbook>& workbook);

    EventSinks<xl::ApplicationEvents> sinks_;
    std::vector<std::shared_ptr<Workbook>> workbooks_;
    std::shared_ptr<Workbook> active_;
    std::shared_ptr<EditState> state_ = std::make_shared<EditState>();
};

} // namespace mkw::sim::excel
