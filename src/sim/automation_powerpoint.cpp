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

class Presentation : public StandInDocument {
public:
    Presentation(Instance instance, Files files, File file) : StandInDocument(instance, files, file, 0)
    {
        member("CustomDocumentProperties",
               [instance, file](const Args& args) { return customDocumentProperties(instance, file, args); });
    }
};

// Open(FileName, ReadOnly, Untitled, WithWindow)
constexpr std::size_t kOpenArgs = 4;
using Presentations = StandInDocuments<Presentation>;

class Application : public StandInApplication {
public:
    explicit Application(Instance instance, Files files = std::make_shared<OpenedFiles>())
        : StandInApplication(instance, files, 0, [instance](const pf::Variant& value) {
              instance->record("put", {{"member", "Visible"}, {"value", pf::variantText(value)}});
              if (!boolArg({value}, 0))
                  throw pf::ComError(kInvalidRequest, "Application.Visible : Invalid request. Hiding the application "
                                                      "window is not allowed.");
          })
    {
        // Presentations, or with a name Presentations(name): the collection's default member.
        member("Presentations", [instance, files](const Args& args) {
            expectArgs(args, 0, 1);
            if (args.empty()) return newObject<Presentations>(instance, files, kOpenArgs, DocumentKind::presentation);
            return newObject<Presentation>(instance, files, files->named(textArg(args, 0)));
        });
    }
};

} // namespace

std::shared_ptr<pf::AutomationObject> newPowerPointApplication(std::shared_ptr<AutomationInstance> instance)
{
    return std::make_shared<Application>(std::move(instance));
}

} // namespace mkw::sim
