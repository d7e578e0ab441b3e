#pragma once
// The automation servers of the simulated machine: hidden instances of the word processor ("Word.Application"), the
// spreadsheet ("Excel.Application") and the presentation host ("PowerPoint.Application") that open document files
// and read the values the files keep, with the members a caller reading an attachment's marking uses:
//
//   Word.Application        Visible (read, write), Documents.Open(FileName, ...), Documents.Item(name),
//                           ActiveDocument, Quit
//     Document              Variables.Item(name).Value and .Name, Name, Close(SaveChanges, ...)
//   Excel.Application       Visible, Workbooks.Open(Filename, ...), Workbooks(name), Workbooks.Item(name),
//                           ActiveWorkbook (Nothing when none is open), Quit
//     Workbook              CustomDocumentProperties(name).Value, Name, Close(SaveChanges, ...)
//   PowerPoint.Application  Visible (it refuses to hide), Presentations.Open(FileName, ReadOnly, Untitled,
//                           WithWindow), Presentations(name), Presentations.Item(name), Quit
//     Presentation          CustomDocumentProperties(name).Value, Name, Close
//
// As the hosts do, opening a file that is not a readable document of the server's kind raises, and so does reading
// a variable or property the document does not have; a binary document whose values cannot be read soundly opens,
// but every read of a value raises. Each instance records in the machine's transcript what it is asked (created,
// Visible written, files opened and closed, Quit) and when its last object is released.

#include "platform/automation.hpp"
#include "sim/automation_stand_in.hpp"

#include <memory>

namespace mkw::sim {

class AutomationServers : public platform::Automation {
public:
    explicit AutomationServers(Transcript& transcript);
    ~AutomationServers() override;
    AutomationServers(const AutomationServers&) = delete;
    AutomationServers& operator=(const AutomationServers&) = delete;

    // ProgIDs are compared ignoring letter case; any other raises ComError (CO_E_CLASSSTRING).
    std::shared_ptr<platform::AutomationObject> createObject(const std::string& progId) override;

    // Instances created so far, and those not yet released.
    int created() const { return log_->created; }
    int running() const { return log_->running; }

private:
    std::shared_ptr<AutomationLog> log_;
};

// The application object of each server, on a new instance.
std::shared_ptr<platform::AutomationObject> newWordApplication(std::shared_ptr<AutomationInstance> instance);
std::shared_ptr<platform::AutomationObject> newExcelApplication(std::shared_ptr<AutomationInstance> instance);
std::shared_ptr<platform::AutomationObject> newPowerPointApplication(std::shared_ptr<AutomationInstance> instance);

} // namespace mkw::sim
