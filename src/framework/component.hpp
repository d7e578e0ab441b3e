#pragma once

#include <string>

namespace mkw::platform {
class OfficeApplication;
}

namespace mkw::framework {

// The base of everything a module or form owns and names: timers, event components, ribbon controls, forms. A
// handler receives the component that raised it as Sender.
class TComponent {
public:
    explicit TComponent(std::string name = {}) : Name(std::move(name)) {}
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    std::string Name;

    // Called by the owning module when a host connects it and before the host disconnects it.
    virtual void connectToHost(platform::OfficeApplication&) {}
    virtual void disconnectFromHost() {}
};

} // namespace mkw::framework
