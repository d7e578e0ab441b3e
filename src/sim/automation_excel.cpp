// The spreadsheet's automation server: workbooks opened from files, their custom document properties read by name.
#include "sim/automation_servers.hpp"

namespace mkw::sim {

namespace {

namespace pf = platform;
using Args = StandInObject::Args;
using Instance = std::shared_ptr<AutomationInstance>;
using File = std::shared_ptr<OpenedFile>;
using Files = std::shared_ptr<OpenedFiles>;

class Workbook : public StandInObject {
public:
    Workbook(Instance instance, Files files, File file) : StandInObject(instance)
    {
        member("Name", [file](const Args& args) {
            expectArgs(args, 0, 0);
            file->checkOpen();
            return pf::Variant::fromText(file->name);
        });
        member("CustomDocumentProperties",
               [instance, file](const Args& args) { return customDocumentProperties(instance, file, args); });
        // Close(SaveChanges, Filename, RouteWorkbook)
        member("Close", [instance, files, file](const Args& args) {
            expectArgs(args, 0, 3);
            files->close(*instance, *file, args);
            return pf::AutomationValue();
        });
    }
};

class Workbooks : public StandInObject {
public:
    Workbooks(Instance instance, Files files) : StandInObject(instance)
    {
        // Open(Filename, UpdateLinks, ReadOnly, Format, ... 15 arguments in all)
        member("Open", [instance, files](const Args& args) {
            expectArgs(args, 1, 15);
            return newObject<Workbook>(instance, files, files->open(*instance, args, DocumentKind::spreadsheet));
        });
        member("Item", [instance, files](const Args& args) {
            expectArgs(args, 1, 1);
            return newObject<Workbook>(instance, files, files->named(textArg(args, 0)));
        });
    }
};

class Application : public StandInObject {
public:
    explicit Application(Instance instance) : StandInObject(instance)
    {
        auto files = std::make_shared<OpenedFiles>();
        member(
            "Visible",
            [files](const Args& args) {
                expectArgs(args, 0, 0);
                return pf::Variant::fromBool(files->visible);
            },
            [instance, files](const pf::Variant& value) {
                files->visible = boolArg({value}, 0);
                instance->record("put", {{"member", "Visible"}, {"value", pf::variantText(value)}});
            });
        // Workbooks, or with a name Workbooks(name): the collection's default member.
        member("Workbooks", [instance, files](const Args& args) {
            expectArgs(args, 0, 1);
            if (args.empty()) return newObject<Workbooks>(instance, files);
            return newObject<Workbook>(instance, files, files->named(textArg(args, 0)));
        });
        member("ActiveWorkbook", [instance, files](const Args& args) {
            expectArgs(args, 0, 0);
            const File active = files->active();
            if (!active) return pf::AutomationValue(std::shared_ptr<pf::AutomationObject>()); // Nothing
            return newObject<Workbook>(instance, files, active);
        });
        member("Quit", [instance, files](const Args& args) {
            expectArgs(args, 0, 0);
            files->closeAll();
            instance->record("quit");
            instance->quit();
            return pf::AutomationValue();
        });
    }
};

} // namespace

std::shared_ptr<pf::AutomationObject> newExcelApplication(std::shared_ptr<AutomationInstance> instance)
{
    return std::make_shared<Application>(std::move(instance));
}

} // namespace mkw::sim
