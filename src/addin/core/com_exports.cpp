// The entry points of the in-process server, exported by name with C linkage.

#include "addin/core/com_exports.hpp"

#include "addin/core/add_in_unit.hpp"
#include "framework/com_server.hpp"
#include "framework/factory.hpp"
#include "platform/com_addin.hpp"
#include "platform/system.hpp"

using mkw::platform::Guid;
using mkw::platform::HResult;

namespace {

// The library's start and end: loading registers the factory, unloading drops it.
struct AddInUnit {
    // Runs while the library loads, because a namespace-scope object is constructed then, so the
    // factory is registered before any exported function can look it up.
    AddInUnit() { mkw::addin::initializeAddInUnit(); }
    // Runs when the library unloads and its static objects are destroyed.
    ~AddInUnit() { mkw::addin::finalizeAddInUnit(); }
} addInUnit;

} // namespace

extern "C" {

__attribute__((visibility("default"))) HResult DllGetClassObject(const Guid* clsid, const Guid* iid, void** object)
{
    // A null out-pointer is checked first because nothing can be written through it.
    if (!object) return mkw::platform::E_POINTER;
    *object = nullptr;
    // Since *object is already null, every failing return from here on leaves the caller with null
    // rather than a stale pointer.
    if (!clsid || !iid) return mkw::platform::E_POINTER;
    mkw::framework::TadxFactory* factory = mkw::framework::comServer().findFactory(*clsid);
    if (!factory) return mkw::platform::CLASS_E_CLASSNOTAVAILABLE;
    // Only the class-factory interface is handed out; asking a known class for any other interface
    // gives E_NOINTERFACE.
    if (*iid != mkw::platform::IID_ClassFactory) return mkw::platform::E_NOINTERFACE;
    *object = static_cast<mkw::platform::ClassFactory*>(factory);
    return mkw::platform::S_OK;
}

__attribute__((visibility("default"))) HResult DllCanUnloadNow()
{
    return mkw::framework::comServer().canUnloadNow() ? mkw::platform::S_OK : mkw::platform::S_FALSE;
}

__attribute__((visibility("default"))) HResult DllRegisterServer()
{
    // Registration needs the platform's system services; without them it reports E_UNEXPECTED and
    // does not raise.
    if (!mkw::platform::hasSystem()) return mkw::platform::E_UNEXPECTED;
    try {
        mkw::framework::comServer().registerServer();
        return mkw::platform::S_OK;
    } catch (...) {
        // Any exception from registration becomes SELFREG_E_CLASS, so no exception leaves the
        // exported function.
        return mkw::platform::SELFREG_E_CLASS;
    }
}

__attribute__((visibility("default"))) HResult DllUnregisterServer()
{
    if (!mkw::platform::hasSystem()) return mkw::platform::E_UNEXPECTED;
    try {
        mkw::framework::comServer().unregisterServer();
        return mkw::platform::S_OK;
    } catch (...) {
        return mkw::platform::SELFREG_E_CLASS;
    }
}

} // extern "C"
