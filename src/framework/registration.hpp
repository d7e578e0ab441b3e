#pragma once

#include "framework/type_library_info.hpp"
#include "platform/registry.hpp"

#include <filesystem>
#include <string>

namespace mkw::framework {

// Where registration writes, below the chosen root key.
inline constexpr const char* kClassesKey = "Software\\Classes";
inline constexpr const char* kOfficeKey = "Software\\Microsoft\\Office";
// The standard automation marshaller of dispatch interfaces.
inline constexpr const char* kDispatchProxyStub = "{00020424-0000-0000-C000-000000000046}";

void registerTypeLibrary(platform::Registry& registry, platform::RootKey root, const TypeLibraryInfo& library,
                         const std::filesystem::path& serverFile);
void unregisterTypeLibrary(platform::Registry& registry, platform::RootKey root, const TypeLibraryInfo& library);

// Deletes a key with everything below it, then each parent that is left without values and subkeys, so that
// unregistration leaves no empty key that registration created.
void deleteKeyAndEmptyParents(platform::Registry& registry, platform::RootKey root, const std::string& path);

// Writes the default value and the named string values of a key, creating it.
void writeKey(platform::Registry& registry, platform::RootKey root, const std::string& path,
              const std::string& defaultValue);

} // namespace mkw::framework
