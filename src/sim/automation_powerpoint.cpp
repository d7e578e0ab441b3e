// The presentation host's automation server: presentations opened from files, their custom document properties read
// by name.
#include "sim/automation_servers.hpp"

namespace mkw::sim {

namespace {

namespace pf = platform;
using Args = StandInObject::Args;
using Instance = std::shared_ptr<AutomationInstance>;
using File = std::shared_ptr<OpenedFile>;
using Files = std::shared_ptr<OpenedFiles>;

// The presentation host's answer to hiding its window.
constexpr pf::HResult kInvalidRequest = static_cast<pf::HResult>(0x80048240u);

class Presentation : public StandInObject {
public:
    Presentation(Instance instance, Files files, File file) : StandInObject(instance)
    {
        member("Name", [file](const Args& args) {
            expectArgs(args, 0, 0);
            file->checkOpen();
            return pf::Variant::fromText(file->name);
        });
        member("CustomDocumentProperties",
               [instance, file](const Args& args) { return customDocumentProperties(instance, file, args); });
        member("Close", [instance, files, file](const Args& args) {
            expectArgs(args, 0, 0);
            files->close(*instance, *file, args);
            return pf::AutomationValue();
        });
    }
};

class Presentations : public StandInObject {
public:
    Presentations(Instance instance, Files files) : StandInObject(instance)
    {
        // Open(FileName, ReadOnly, Untitled, WithWindow)
        member("Open", [instance, files](const Args& args) {
            expectArgs(args, 1, 4);
            return newObject<Presentation>(instance, files, files->open(*instance, args, DocumentKind::presentation));
        });
        member("Item", [instance, files](const Args& args) {
            expectArgs(args, 1, 1);
            return newObject<Presentation>(instance, files, files->named(textArg(args, 0)));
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
            [instance](const pf::Variant& value) {
                instance->record("put", {{"member", "Visible"}, {"value", pf::variantText(value)}});
                if (!boolArg({value}, 0))
                    throw pf::ComError(kInvalidRequest,
                                       "Application.Visible : Invalid request. Hiding the application window is not "
                                       "allowed.");
            });
        // Presentations, or with a name Presentations(name): the collection's default member.
        member("Presentations", [instance, files](const Args& args) {
            expectArgs(args, 0, 1);
            if (args.empty()) return newObject<Presentations>(instance, files);
            return newObject<Presentation>(instance, files, files->named(textArg(args, 0)));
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

std::shared_ptr<pf::AutomationObject> newPowerPointApplication(std::shared_ptr<AutomationInstance> instance)
{
    return std::make_shared<Application>(std::move(instance));
}

} // namespace mkw::sim
