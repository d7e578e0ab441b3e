/*
 * Simulates Excel automation. An Application owns its workbooks and event sinks, and the objects
 * it makes share its one EditState, so while a cell is being edited their calls throw. Every
 * created or opened workbook goes through adopt, which makes its SavedFile raise
 * WorkbookBeforeSave and write an .xlsx package. Adding a sheet checks the name before raising
 * WorkbookNewSheet, and save and print count only the calls that no handler cancelled.
 */
#include "sim/excel_app.hpp"

#include "sim/host_packages.hpp"
#include "sim/package_readers.hpp"

namespace mkw::sim::excel {

namespace {

// Counts UTF-16 units from UTF-8 bytes. Every non-continuation byte starts a character, and a lead
// byte of 0xF0 or more starts a four-byte character that needs a surrogate pair. "é😀" (2 + 4
// bytes) gives 1 + 2 = 3.
std::size_t utf16Units(const std::string& text)
{
    std::size_t units = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80) ++units; // one per character
        if (byte >= 0xF0) ++units;          // characters beyond the basic plane take two
    }
    return units;
}

// The worksheets of one workbook, as they are when asked.
class WorksheetCollection : public xl::Worksheets {
public:
    // The collection holds the workbook itself, not a copy of its sheets, so Count and Item also
    // see sheets added after it was handed out.
    explicit WorksheetCollection(std::shared_ptr<Workbook> workbook) : workbook_(std::move(workbook)) {}
    int Count() const override { return static_cast<int>(workbook_->sheets.size()); }
    std::shared_ptr<xl::Worksheet> Item(int index) override
    {
        if (index < 1 || index > Count()) throw platform::ComError(platform::E_FAIL, "Invalid worksheet index.");
        return workbook_->sheets[static_cast<std::size_t>(index - 1)];
    }

private:
    std::shared_ptr<Workbook> workbook_;
};

// Excel refuses a name it does not take for a sheet, and one that another sheet of the workbook, a worksheet or a
// chart sheet, already has.
void requireNewSheetName(const Workbook& workbook, const std::string& name)
{
    // Validity is checked before uniqueness, so an invalid name gets the invalid-name message even
    // if another sheet has it.
    if (!validSheetName(name)) throw platform::ComError(platform::E_FAIL, kSheetNameInvalidMessage);
    const auto taken = [&](const std::string& other) { return sameSheetName(other, name); };
    for (const auto& sheet : workbook.sheets)
        if (taken(sheet->Name())) throw platform::ComError(platform::E_FAIL, kSheetNameTakenMessage);
    for (const auto& chart : workbook.chartSheets)
        if (taken(chart->name)) throw platform::ComError(platform::E_FAIL, kSheetNameTakenMessage);
}

} // namespace

void EditState::check() const
{
    if (editingCell)
        throw platform::ComError(kCallRefusedWhileEditing, "Excel refuses the call while a cell is being edited.");
}

void PageSetup::write(std::string& section, const std::string& text)
{
    // The edit check comes first, so during cell editing even overlong text gets
    // kCallRefusedWhileEditing.
    state_->check();
    // 255 basic-plane characters pass, while 128 characters beyond that plane make 256 units and
    // are refused.
    if (utf16Units(text) > kMaxHeaderFooterLength)
        throw platform::ComError(platform::E_FAIL, "The header or footer text is too long.");
    section = text;
}

void PageSetup::setCenterHeader(const std::string& text)
{
    write(centerHeader_, text);
}

void PageSetup::setCenterFooter(const std::string& text)
{
    write(centerFooter_, text);
}

std::shared_ptr<xl::PageSetup> Worksheet::PageSetup()
{
    state_->check();
    return pageSetup_;
}

std::shared_ptr<xl::Worksheets> Workbook::Worksheets()
{
    state_->check();
    // A new collection is made on each call; shared_from_this needs the workbook to be owned by a
    // shared_ptr, as openWorkbook and openFile arrange.
    return std::make_shared<WorksheetCollection>(shared_from_this());
}

std::shared_ptr<platform::DocumentProperties> Workbook::CustomDocumentProperties()
{
    state_->check();
    return customProperties;
}

void Application::adopt(const std::shared_ptr<Workbook>& workbook)
{
    // The workbook is held weakly so that its own SavedFile does not keep it alive through a
    // cycle. The hook returns save's verdict, which is false when a handler cancels.
    workbook->file.beforeSave = [this, weak = std::weak_ptr<Workbook>(workbook)] { return save(weak.lock()); };
    workbook->file.extension = ".xlsx";
    workbook->file.formatName = "Excel Workbook";
    workbook->file.properties = workbook->builtIn;
    // Nothing is written once the workbook is gone; otherwise the workbook as it stands is
    // packaged and written to the given path.
    workbook->file.write = [weak = std::weak_ptr<Workbook>(workbook)](const std::filesystem::path& file) {
        if (auto saved = weak.lock()) writePackageFile(file, workbookPackage(*saved));
    };
    workbooks_.push_back(workbook);
    // Every adopted workbook becomes the active one, so the last one created or opened is active.
    active_ = workbook;
}

std::shared_ptr<Workbook> Application::openWorkbook(std::string name)
{
    auto workbook = std::make_shared<Workbook>(std::move(name), state_);
    workbook->sheets.push_back(workbook->makeSheet("Sheet1"));
    adopt(workbook);
    return workbook;
}

std::shared_ptr<Workbook> Application::openFile(const std::filesystem::path& file)
{
    auto workbook = std::make_shared<Workbook>(file.filename().string(), state_);
    // Reading runs before adopt, so if it throws, the workbook is never listed or made active.
    readPackageFile(file, [&](OoxmlPackage& package) { return readWorkbookPackage(package, *workbook); });
    adopt(workbook);
    workbook->file.takeFile(file);
    return workbook;
}

std::shared_ptr<Workbook> Application::newWorkbook(std::string name)
{
    auto workbook = openWorkbook(std::move(name));
    // The event comes after the workbook is listed and active, so handlers see it as
    // ActiveWorkbook.
    sinks_.raise([&](xl::ApplicationEvents& sink) { sink.NewWorkbook(workbook); });
    return workbook;
}

std::shared_ptr<Worksheet> Application::newSheet(const std::shared_ptr<Workbook>& workbook, std::string name)
{
    requireNewSheetName(*workbook, name);
    auto sheet = workbook->makeSheet(std::move(name));
    workbook->sheets.push_back(sheet);
    // The sheet is added before the event, so handlers find it among the workbook's worksheets.
    sinks_.raise([&](xl::ApplicationEvents& sink) { sink.WorkbookNewSheet(workbook, sheet); });
    return sheet;
}

std::shared_ptr<ChartSheet> Application::newChartSheet(const std::shared_ptr<Workbook>& workbook, std::string name)
{
    requireNewSheetName(*workbook, name);
    auto chart = workbook->makeChartSheet(std::move(name));
    workbook->chartSheets.push_back(chart);
    // Handlers get a null worksheet, because a chart sheet is not a worksheet.
    sinks_.raise([&](xl::ApplicationEvents& sink) { sink.WorkbookNewSheet(workbook, nullptr); });
    return chart;
}

bool Application::save(const std::shared_ptr<Workbook>& workbook)
{
    bool saveAsUI = false;
    bool cancel = false;
    // Each handler sees cancel as earlier handlers left it; a save counts only when cancel is
    // still false after the last handler.
    sinks_.raise([&](xl::ApplicationEvents& sink) { sink.WorkbookBeforeSave(workbook, saveAsUI, cancel); });
    if (!cancel) ++workbook->saves;
    return !cancel;
}

bool Application::print(const std::shared_ptr<Workbook>& workbook)
{
    bool cancel = false;
    sinks_.raise([&](xl::ApplicationEvents& sink) { sink.WorkbookBeforePrint(workbook, cancel); });
    if (!cancel) ++workbook->prints;
    return !cancel;
}

} // namespace mkw::sim::excel
