#pragma once

#include "framework/type_library_info.hpp"
#include "platform/com.hpp"
#include "platform/registry.hpp"

#include <filesystem>
#include <memory>
#include <vector>

namespace mkw::framework {

class TadxFactory;

// The in-process server of this library: its factories, its type library, and the counts that decide whether the
// library may be unloaded. One per loaded copy of the library.
class TComServer {
public:
    // The library file (or program) this code was loaded from.
    std::filesystem::path serverFileName() const;

    void setTypeLibrary(TypeLibraryInfo library) { typeLibrary_ = std::move(library); }
    const TypeLibraryInfo& typeLibrary() const { return typeLibrary_; }

    void addFactory(std::unique_ptr<TadxFactory> factory);
    TadxFactory* findFactory(const platform::Guid& clsid) const;
    const std::vector<std::unique_ptr<TadxFactory>>& factories() const { return factories_; }
    // Drops all factories and the type library (the library's unload).
    void clear();

    void objectCreated() { ++objects_; }
    void objectDestroyed() { --objects_; }
    void lock() { ++locks_; }
    void unlock() { --locks_; }
    bool canUnloadNow() const { return objects_ == 0 && locks_ <= 0; }
    int objectCount() const { return objects_; }

    // Registers (or unregisters) every factory and the type library in the process's registry.
    void registerServer();
    void unregisterServer();

private:
    // All users (HKEY_LOCAL_MACHINE) when a factory registers for all users, else the current user.
    platform::RootKey registrationRoot() const;

    TypeLibraryInfo typeLibrary_;
    std::vector<std::unique_ptr<TadxFactory>> factories_;
    int objects_ = 0;
    int locks_ = 0;
};

TComServer& comServer();

} // namespace mkw::framework
