// The presentation host's automation server: presentations opened from files, their custom document properties read
// by name.
#include "sim/automation_servers.hpp"

namespace mkw::sim {

namespace {

namespace pf = platform;
using Instance = std::shared_ptr<AutomationInstance>;
using Files = std::shared_ptr<OpenedFiles>;

// The presentation host's answer to hiding its window.
constexpr pf::HResult kInvalidRequest = static_cast<pf::HResult>(0x80048240u);

using Presentation = CustomPropertiesDocument<0>;

// Open(FileName, ReadOnly, Untitled, WithWindow)
constexpr std::size_t kOpenArgs = 4;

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
        documentsMember<Presentation>("Presentations", files, kOpenArgs, DocumentKind::presentation);
    }
};

} // namespace

std::shared_ptr<pf::AutomationObject> newPowerPointApplication(std::shared_ptr<AutomationInstance> instance)
{
    return std::make_shared<Application>(std::move(instance));
}

} // namespace mkw::sim
