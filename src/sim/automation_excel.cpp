// The spreadsheet's automation server: workbooks opened from files, their custom document properties read by name.
#include "sim/automation_servers.hpp"

namespace mkw::sim {

namespace {

namespace pf = platform;
using Args = StandInObject::Args;
using Instance = std::shared_ptr<AutomationInstance>;
using File = std::shared_ptr<OpenedFile>;
using Files = std::shared_ptr<OpenedFiles>;

// Close(SaveChanges, Filename, RouteWorkbook)
using Workbook = CustomPropertiesDocument<3>;

// Open(Filename, UpdateLinks, ReadOnly, Format, ... 15 arguments in all)
constexpr std::size_t kOpenArgs = 15;

class Application : public StandInApplication {
public:
    explicit Application(Instance instance, Files files = std::make_shared<OpenedFiles>())
        : StandInApplication(instance, files, 0)
    {
        documentsMember<Workbook>("Workbooks", files, kOpenArgs, DocumentKind::spreadsheet);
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
