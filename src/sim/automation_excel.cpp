// The spreadsheet's automation server: workbooks opened from files, their custom document properties read by name.
#include "sim/automation_servers.hpp"

namespace mkw::sim {

namespace {

namespace pf = platform;
using Args = StandInObject::Args;
using Instance = std::shared_ptr<AutomationInstance>;
using File = std::shared_ptr<OpenedFile>;
using Files = std::shared_ptr<OpenedFiles>;

class Workbook : public StandInDocument {
public:
    // Close(SaveChanges, Filename, RouteWorkbook)
    Workbook(Instance instance, Files files, File file) : StandInDocument(instance, files, file, 3)
    {
        member("CustomDocumentProperties",
               [instance, file](const Args& args) { return customDocumentProperties(instance, file, args); });
    }
};

// Open(Filename, UpdateLinks, ReadOnly, Format, ... 15 arguments in all)
constexpr std::size_t kOpenArgs = 15;
using Workbooks = StandInDocuments<Workbook>;

class Application : public StandInApplication {
public:
    explicit Application(Instance instance, Files files = std::make_shared<OpenedFiles>())
        : StandInApplication(instance, files, 0, [instance, files](const pf::Variant& value) {
              files->visible = boolArg({value}, 0);
              instance->record("put", {{"member", "Visible"}, {"value", pf::variantText(value)}});
          })
    {
        // Workbooks, or with a name Workbooks(name): the collection's default member.
        member("Workbooks", [instance, files](const Args& args) {
            expectArgs(args, 0, 1);
            if (args.empty()) return newObject<Workbooks>(instance, files, kOpenArgs, DocumentKind::spreadsheet);
            return newObject<Workbook>(instance, files, files->named(textArg(args, 0)));
        });
        member("ActiveWorkbook", [instance, files](const Args& args) {
            expectArgs(args, 0, 0);
            const File active = files->active();
            if (!active) return pf::AutomationValue(std::shared_ptr<pf::AutomationObject>()); // Nothing
            return newObject<Workbook>(instance, files, active);
        });
    }
};

} // namespace

std::shared_ptr<pf::AutomationObject> newExcelApplication(std::shared_ptr<AutomationInstance> instance)
{
    return std::make_shared<Application>(std::move(instance));
}

} // namespace mkw::sim
