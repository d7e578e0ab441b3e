#pragma once

#include "platform/com.hpp"

// The in-process server's entry points (defined in com_exports.cpp), for code that links the add-in directly.
extern "C" {
mkw::platform::HResult DllGetClassObject(const mkw::platform::Guid* clsid, const mkw::platform::Guid* iid,
                                         void** object);
mkw::platform::HResult DllCanUnloadNow();
mkw::platform::HResult DllRegisterServer();
mkw::platform::HResult DllUnregisterServer();
}
