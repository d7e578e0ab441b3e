/*
 * Creates add-in modules for the COM class factory interface and writes or removes the registry
 * entries that let the hosts find the class and load the add-in. CreateInstance builds a module
 * through the stored module-class function and hands it out only as the add-in interface, while
 * LockServer forwards to the shared server's lock count. registerClass and unregisterClass both
 * choose the root key from the registration's all-users flag, so a class has to be unregistered
 * with the same flag it was registered with. addInKey gives the per-host key that both of them
 * write or delete.
 */
#include "framework/factory.hpp"

#include "framework/com_server.hpp"
#include "framework/registration.hpp"

namespace mkw::framework {

using platform::HResult;

TadxFactory::TadxFactory(TComServer& server, std::string coClassName, platform::Guid classId, ModuleClass moduleClass,
                         TadxAddInRegistration registration)
    : server_(server), coClassName_(std::move(coClassName)), classId_(classId), moduleClass_(std::move(moduleClass)),
      registration_(std::move(registration))
{
}

HResult TadxFactory::CreateInstance(const platform::Guid& iid, void** object)
{
    // The out pointer is cleared before the interface test, so a caller that gets any failure code
    // after this check sees null.
    if (!object) return platform::E_POINTER;
    *object = nullptr;
    if (iid != platform::IID_ComAddIn) return platform::E_NOINTERFACE;
    // Any exception from the module class, including one from a derived module's constructor,
    // becomes E_FAIL instead of crossing the COM boundary.
    try {
        std::unique_ptr<TadxCOMAddInModule> module = moduleClass_();
        *object = static_cast<platform::ComAddIn*>(module.release());
        return platform::S_OK;
    } catch (...) {
        return platform::E_FAIL;
    }
}

HResult TadxFactory::LockServer(bool lock)
{
    if (lock)
        server_.lock();
    else
        server_.unlock();
    return platform::S_OK;
}

platform::RootKey TadxFactory::root() const
{
    // With the default registration (registerForAllUsers true) the keys go under LocalMachine;
    // with false they go under CurrentUser.
    return registration_.registerForAllUsers ? platform::RootKey::LocalMachine : platform::RootKey::CurrentUser;
}

std::string TadxFactory::addInKey(platform::HostType host) const
{
    // For progId "Lib.CoClass" this gives kOfficeKey, then the host's name, then
    // "Addins\Lib.CoClass", joined by backslashes.
    return std::string(kOfficeKey) + "\\" + platform::hostTypeName(host) + "\\Addins\\" + registration_.progId;
}

void TadxFactory::registerClass(platform::Registry& registry, const std::filesystem::path& serverFile) const
{
    const platform::RootKey rootKey = root();
    const std::string objectName = coClassName_ + " Object";
    const std::string classKey = std::string(kClassesKey) + "\\CLSID\\" + classId_.toString();
    writeKey(registry, rootKey, classKey, objectName);
    // The in-process server key holds the server file as its default, empty-named value, together
    // with the apartment threading model.
    auto server = registry.openKey(rootKey, classKey + "\\InprocServer32", true);
    server->writeString("", serverFile.string());
    server->writeString("ThreadingModel", kThreadingModel);
    writeKey(registry, rootKey, classKey + "\\ProgID", registration_.progId);
    writeKey(registry, rootKey, classKey + "\\Version", server_.typeLibrary().version());
    // A TypeLib entry is written only when the server's type library has a name.
    if (!server_.typeLibrary().name.empty())
        writeKey(registry, rootKey, classKey + "\\TypeLib", server_.typeLibrary().libraryId.toString());
    // Opening with creation on only makes the empty Programmable key exist; nothing is written
    // into it.
    registry.openKey(rootKey, classKey + "\\Programmable", true);

    // The ProgID key maps back to the class id, so either one can be found from the other.
    const std::string progIdKey = std::string(kClassesKey) + "\\" + registration_.progId;
    writeKey(registry, rootKey, progIdKey, objectName);
    writeKey(registry, rootKey, progIdKey + "\\CLSID", classId_.toString());

    // Each supported host gets its own add-in key, holding the same name, description and load
    // behaviour.
    for (platform::HostType host : registration_.supportedApps) {
        auto addIn = registry.openKey(rootKey, addInKey(host), true);
        addIn->writeString("FriendlyName", registration_.addInName);
        addIn->writeString("Description", registration_.description);
        addIn->writeDword("LoadBehavior", registration_.loadBehavior);
    }
}

void TadxFactory::unregisterClass(platform::Registry& registry) const
{
    const platform::RootKey rootKey = root();
    // The per-host add-in keys go first, then the ProgID key, and the class id key last.
    for (platform::HostType host : registration_.supportedApps)
        deleteKeyAndEmptyParents(registry, rootKey, addInKey(host));
    deleteKeyAndEmptyParents(registry, rootKey, std::string(kClassesKey) + "\\" + registration_.progId);
    deleteKeyAndEmptyParents(registry, rootKey, std::string(kClassesKey) + "\\CLSID\\" + classId_.toString());
}

} // namespace mkw::framework
