/*
 * Implements the library's single server object. Factories are kept in the order they are added
 * and looked up by class id, and the library's own path comes from dladdr. Registration writes the
 * type library before the classes; unregistration removes the classes first and the type library
 * last.
 */
#include "framework/com_server.hpp"

#include "framework/factory.hpp"
#include "framework/registration.hpp"
#include "platform/system.hpp"

#include <dlfcn.h>

namespace mkw::framework {

TComServer& comServer()
{
    // A function-local static, created on first call and shared by every caller in this loaded
    // copy.
    static TComServer server;
    return server;
}

std::filesystem::path TComServer::serverFileName() const
{
    // dladdr on the address of a static inside this code names the file that holds it, the library
    // rather than the host program.
    static const char anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) && info.dli_fname) return std::filesystem::absolute(info.dli_fname);
    // If dladdr fails, an empty path is returned.
    return {};
}

void TComServer::addFactory(std::unique_ptr<TadxFactory> factory)
{
    factories_.push_back(std::move(factory));
}

TadxFactory* TComServer::findFactory(const platform::Guid& clsid) const
{
    // When two factories share a class id, the first one added wins.
    for (const auto& factory : factories_)
        if (factory->classId() == clsid) return factory.get();
    return nullptr;
}

void TComServer::clear()
{
    factories_.clear();
    typeLibrary_ = {};
}

platform::RootKey TComServer::registrationRoot() const
{
    // One factory registering for all users puts the whole server under LocalMachine.
    for (const auto& factory : factories_)
        if (factory->registration().registerForAllUsers) return platform::RootKey::LocalMachine;
    // With no factories at all, the root is LocalMachine.
    return factories_.empty() ? platform::RootKey::LocalMachine : platform::RootKey::CurrentUser;
}

void TComServer::registerServer()
{
    platform::Registry& registry = platform::system().registry();
    std::filesystem::path file = serverFileName();
    // The type library is skipped when it has no name.
    if (!typeLibrary_.name.empty()) registerTypeLibrary(registry, registrationRoot(), typeLibrary_, file);
    for (const auto& factory : factories_)
        factory->registerClass(registry, file);
}

void TComServer::unregisterServer()
{
    platform::Registry& registry = platform::system().registry();
    for (const auto& factory : factories_)
        factory->unregisterClass(registry);
    if (!typeLibrary_.name.empty()) unregisterTypeLibrary(registry, registrationRoot(), typeLibrary_);
}

} // namespace mkw::framework
