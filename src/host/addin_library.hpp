#pragma once

#include "platform/com_addin.hpp"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace mkw::host {

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An in-process server library, loaded as a host loads one: by path, through its four exported entry points.
class AddInLibrary {
public:
    // Raises HostError when the file cannot be loaded or lacks an entry point.
    explicit AddInLibrary(const std::filesystem::path& file);
    // Unloads the library when it says it can be unloaded; otherwise it stays loaded.
    ~AddInLibrary();
    AddInLibrary(const AddInLibrary&) = delete;
    AddInLibrary& operator=(const AddInLibrary&) = delete;

    const std::filesystem::path& file() const { return file_; }

    platform::HResult registerServer() const { return registerServer_(); }
    platform::HResult unregisterServer() const { return unregisterServer_(); }
    bool canUnloadNow() const { return canUnloadNow_() == platform::S_OK; }

    // Creates an instance of the class through the library's class factory; raises HostError on failure.
    std::unique_ptr<platform::ComAddIn> createAddIn(const platform::Guid& clsid) const;

private:
    std::filesystem::path file_;
    void* handle_ = nullptr;
    platform::DllGetClassObjectFn getClassObject_ = nullptr;
    platform::DllCanUnloadNowFn canUnloadNow_ = nullptr;
    platform::DllRegisterServerFn registerServer_ = nullptr;
    platform::DllUnregisterServerFn unregisterServer_ = nullptr;
};

// "0x80040111" for result codes in messages.
std::string hresultText(platform::HResult hr);

} // namespace mkw::host
