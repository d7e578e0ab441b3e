#pragma once

#include "framework/module.hpp"
#include "platform/com_addin.hpp"
#include "platform/registry.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mkw::framework {

class TComServer;

// What the office hosts learn of the add-in from the registry.
struct TadxAddInRegistration {
    std::string progId;    // "Library.CoClass"
    std::string addInName; // shown by the hosts as the add-in's name
    std::string description;
    std::vector<platform::HostType> supportedApps;
    bool registerForAllUsers = true;
    std::uint32_t loadBehavior = 3; // loaded at host start-up
};

// The class factory of an add-in: it creates the COM object, whose module the framework builds from the module
// class, and registers the class and the add-in for each supported host. Multi-instance, apartment-threaded.
class TadxFactory : public platform::ClassFactory {
public:
    using ModuleClass = std::function<std::unique_ptr<TadxCOMAddInModule>()>;

    TadxFactory(TComServer& server, std::string coClassName, platform::Guid classId, ModuleClass moduleClass,
                TadxAddInRegistration registration);

    const platform::Guid& classId() const { return classId_; }
    const std::string& coClassName() const { return coClassName_; }
    const TadxAddInRegistration& registration() const { return registration_; }
    static constexpr const char* kThreadingModel = "Apartment";

    platform::HResult CreateInstance(const platform::Guid& iid, void** object) override;
    platform::HResult LockServer(bool lock) override;
    // Builds a module directly, for a host that links the add-in.
    std::unique_ptr<TadxCOMAddInModule> createModule() const { return moduleClass_(); }

    void registerClass(platform::Registry& registry, const std::filesystem::path& serverFile) const;
    void unregisterClass(platform::Registry& registry) const;

    // "Software\\Microsoft\\Office\\<host>\\Addins\\<ProgID>".
    std::string addInKey(platform::HostType host) const;

private:
    platform::RootKey root() const;

    TComServer& server_;
    std::string coClassName_;
    platform::Guid classId_;
    ModuleClass moduleClass_;
    TadxAddInRegistration registration_;
};

} // namespace mkw::framework
