#pragma once

#include "platform/com.hpp"
#include "platform/office/application.hpp"
#include "platform/ribbon_ui.hpp"

namespace mkw::platform {

// The interfaces an office host asks of an in-process add-in server, with their identifiers.
inline const Guid IID_ClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline const Guid IID_ComAddIn{0xB65AD801, 0xABAF, 0x11D0, {0xBB, 0x8B, 0x00, 0xA0, 0xC9, 0x0F, 0x27, 0x44}};

// An add-in instance as a host sees it. The host owns it (deleting it ends it) and calls it on its UI thread only;
// nothing it calls raises.
class ComAddIn {
public:
    virtual ~ComAddIn() = default;
    // The host connects the add-in to its application object, which outlives the connection.
    virtual void OnConnection(OfficeApplication& application) = 0;
    // The host disconnects before it deletes the add-in.
    virtual void OnDisconnection() = 0;
    // The add-in's ribbon, or null when it has none.
    virtual RibbonExtensibility* ribbon() = 0;
};

// The class factory that DllGetClassObject hands out; it lives as long as the library.
class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    // iid IID_ComAddIn: object receives a new ComAddIn*, owned by the caller.
    virtual HResult CreateInstance(const Guid& iid, void** object) = 0;
    virtual HResult LockServer(bool lock) = 0;
};

// The entry points of an in-process server library, by their exported names.
using DllGetClassObjectFn = HResult (*)(const Guid* clsid, const Guid* iid, void** object);
using DllCanUnloadNowFn = HResult (*)();
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();

} // namespace mkw::platform
