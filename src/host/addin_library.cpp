/*
 * Loads a shared library with dlopen, binds its four server entry points by name, and creates
 * add-in objects through its class factory. The constructor either binds all four entry points or
 * closes the library and raises HostError. The destructor unloads the library only when
 * DllCanUnloadNow returns S_OK.
 */
#include "host/addin_library.hpp"

#include <cstdio>
#include <dlfcn.h>

namespace mkw::host {

std::string hresultText(platform::HResult hr)
{
    char text[16];
    // For example, 0x80040111 gives "0x80040111": "0x" plus eight digits fits the sixteen-byte
    // buffer.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

namespace {

template <class Function> Function entryPoint(void* handle, const char* name, const std::filesystem::path& file)
{
    void* symbol = dlsym(handle, name);
    if (!symbol) throw HostError(file.string() + " exports no " + name);
    return reinterpret_cast<Function>(symbol);
}

} // namespace

AddInLibrary::AddInLibrary(const std::filesystem::path& file) : file_(file)
{
    // The loader would wait on a FIFO for a writer that never comes.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw HostError("cannot load " + file.string() + ": " + (error ? error.message() : "not a regular file"));
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at
    // the first call. RTLD_LOCAL keeps the library's symbols from resolving later loads.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* error = dlerror();
        throw HostError("cannot load " + file.string() + ": " + (error ? error : "unknown error"));
    }
    try {
        getClassObject_ = entryPoint<platform::DllGetClassObjectFn>(handle_, "DllGetClassObject", file);
        canUnloadNow_ = entryPoint<platform::DllCanUnloadNowFn>(handle_, "DllCanUnloadNow", file);
        registerServer_ = entryPoint<platform::DllRegisterServerFn>(handle_, "DllRegisterServer", file);
        unregisterServer_ = entryPoint<platform::DllUnregisterServerFn>(handle_, "DllUnregisterServer", file);
    } catch (...) {
        // The destructor does not run when a constructor raises, so the handle is closed here
        // before rethrowing.
        dlclose(handle_);
        throw;
    }
}

AddInLibrary::~AddInLibrary()
{
    // When the library declines, the handle stays open for the rest of the process.
    if (canUnloadNow()) dlclose(handle_);
}

std::unique_ptr<platform::ComAddIn> AddInLibrary::createAddIn(const platform::Guid& clsid) const
{
    void* object = nullptr;
    platform::HResult hr = getClassObject_(&clsid, &platform::IID_ClassFactory, &object);
    if (platform::failed(hr) || !object)
        throw HostError(file_.string() + " has no class factory for " + clsid.toString() + " (" + hresultText(hr) +
                        ")");
    auto* factory = static_cast<platform::ClassFactory*>(object);
    // Cleared so that a CreateInstance that fails without touching it is caught by the null check,
    // instead of the factory pointer being taken as the instance.
    object = nullptr;
    hr = factory->CreateInstance(platform::IID_ComAddIn, &object);
    if (platform::failed(hr) || !object)
        throw HostError("the class factory of " + clsid.toString() + " failed (" + hresultText(hr) + ")");
    // The instance is handed to the caller in a unique_ptr.
    return std::unique_ptr<platform::ComAddIn>(static_cast<platform::ComAddIn*>(object));
}

} // namespace mkw::host
