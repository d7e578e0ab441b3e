#include "sim/excel_app.hpp"

namespace mkw::sim::excel {

std::shared_ptr<Workbook> Application::newWorkbook(std::string name)
{
    auto workbook = std::make_shared<Workbook>(std::move(name));
    workbook->sheets.push_back(std::make_shared<Worksheet>("Sheet1"));
    workbook->file.beforeSave = [this, weak = std::weak_ptr<Workbook>(workbook)] { return save(weak.lock()); };
    workbooks_.push_back(workbook);
    active_ = workbook;
    sinks_.raise([&](xl::ApplicationEvents& sink) { sink.NewWorkbook(workbook); });
    return workbook;
}

std::shared_ptr<Worksheet> Application::newSheet(const std::shared_ptr<Workbook>& workbook, std::string name)
{
    auto sheet = std::make_shared<Worksheet>(std::move(name));
    workbook->sheets.push_back(sheet);
    sinks_.raise([&](xl::ApplicationEvents& sink) { sink.WorkbookNewSheet(workbook, sheet); });
    return sheet;
}

bool Application::save(const std::shared_ptr<Workbook>& workbook)
{
    bool saveAsUI = false;
    bool cancel = false;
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
