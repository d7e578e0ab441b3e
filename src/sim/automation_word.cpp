// The word processor's automation server: documents opened from files, their variables read by name.
#include "sim/automation_servers.hpp"

namespace mkw::sim {

namespace {

namespace pf = platform;
using Args = StandInObject::Args;
using Instance = std::shared_ptr<AutomationInstance>;
using File = std::shared_ptr<OpenedFile>;
using Files = std::shared_ptr<OpenedFiles>;

// The word processor's own error numbers, as automation reports them.
constexpr pf::HResult kNoDocumentOpen = static_cast<pf::HResult>(0x800A1098u); // 4248
constexpr pf::HResult kObjectDeleted = static_cast<pf::HResult>(0x800A16C1u);  // 5825

// Variables.Item of a name the document does not have gives a variable all the same; reading its value raises.
class Variable : public StandInObject {
public:
    Variable(Instance instance, File file, std::string name) : StandInObject(std::move(instance))
    {
        member("Name", [name](const Args& args) {
            expectArgs(args, 0, 0);
            return pf::Variant::fromText(name);
        });
        member("Value", [file, name](const Args& args) {
            expectArgs(args, 0, 0);
            return pf::Variant::fromText(file->value(name, kObjectDeleted));
        });
    }
};

class Variables : public StandInObject {
public:
    Variables(Instance instance, File file) : StandInObject(instance)
    {
        member("Item", [instance, file](const Args& args) {
            expectArgs(args, 1, 1);
            file->checkOpen();
            return newObject<Variable>(instance, file, textArg(args, 0));
        });
    }
};

class Document : public StandInDocument {
public:
    // Close(SaveChanges, OriginalFormat, RouteDocument)
    Document(Instance instance, Files files, File file) : StandInDocument(instance, files, file, 3)
    {
        member("Variables", [instance, file](const Args& args) {
            expectArgs(args, 0, 0);
            file->checkOpen();
            return newObject<Variables>(instance, file);
        });
    }
};

// Open(FileName, ConfirmConversions, ReadOnly, AddToRecentFiles, ... 16 arguments in all)
constexpr std::size_t kOpenArgs = 16;
using Documents = StandInDocuments<Document>;

class Application : public StandInApplication {
public:
    // Quit(SaveChanges, OriginalFormat, RouteDocument)
    explicit Application(Instance instance, Files files = std::make_shared<OpenedFiles>())
        : StandInApplication(instance, files, 3)
    {
        member("Documents", [instance, files](const Args& args) {
            expectArgs(args, 0, 0);
            return newObject<Documents>(instance, files, kOpenArgs, DocumentKind::wordProcessing);
        });
        member("ActiveDocument", [instance, files](const Args& args) {
            expectArgs(args, 0, 0);
            const File active = files->active();
            if (!active)
                throw pf::ComError(kNoDocumentOpen, "This command is not available because no document is open.");
            return newObject<Document>(instance, files, active);
        });
    }
};

} // namespace

std::shared_ptr<pf::AutomationObject> newWordApplication(std::shared_ptr<AutomationInstance> instance)
{
    return std::make_shared<Application>(std::move(instance));
}

} // namespace mkw::sim
