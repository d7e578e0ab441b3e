/*
 * Writes and removes a type library's registry entries below a chosen root. Registration writes a
 * version key under Software\Classes\TypeLib with the help string, the server path for the locale,
 * FLAGS and HELPDIR. It also writes a key under Software\Classes\Interface for each dispatch or
 * event interface, naming the automation marshaller and pointing back at the library.
 * Unregistration deletes those interface keys and then the library key, pruning each parent that
 * is left empty.
 */
#include "framework/registration.hpp"

#include <cstdio>

namespace mkw::framework {

using platform::RootKey;

void writeKey(platform::Registry& registry, RootKey root, const std::string& path, const std::string& defaultValue)
{
    // The key is opened with creation allowed, and the empty value name sets its default value.
    registry.openKey(root, path, true)->writeString("", defaultValue);
}

void deleteKeyAndEmptyParents(platform::Registry& registry, RootKey root, const std::string& path)
{
    registry.deleteKey(root, path);
    std::string parent = path;
    for (;;) {
        // Walks up one backslash segment at a time. For example, after deleting
        // "Software\Classes\TypeLib\{id}" it tries "Software\Classes\TypeLib", then
        // "Software\Classes". It stops at the first key that is missing or still has values or
        // subkeys, and it never deletes the top segment, which has no backslash.
        std::size_t slash = parent.rfind('\\');
        if (slash == std::string::npos) return;
        parent.erase(slash);
        auto key = registry.openKey(root, parent, false);
        if (!key || !key->valueNames().empty() || !key->subKeyNames().empty()) return;
        // The open handle is released before the delete, so this call holds no handle on the key
        // it removes.
        key.reset();
        registry.deleteKey(root, parent);
    }
}

namespace {

std::string typeLibraryKey(const TypeLibraryInfo& library)
{
    return std::string(kClassesKey) + "\\TypeLib\\" + library.libraryId.toString();
}

std::string interfaceKey(const TypeInfo& type)
{
    return std::string(kClassesKey) + "\\Interface\\" + type.guid.toString();
}

bool isInterface(const TypeInfo& type)
{
    return type.kind == TypeInfo::Kind::DispatchInterface || type.kind == TypeInfo::Kind::EventInterface;
}

} // namespace

void registerTypeLibrary(platform::Registry& registry, RootKey root, const TypeLibraryInfo& library,
                         const std::filesystem::path& serverFile)
{
    // For example, major 1 and minor 0 give "Software\Classes\TypeLib\{libraryId}\1.0".
    const std::string versionKey = typeLibraryKey(library) + "\\" + library.version();
    char locale[16];
    // The locale is written in hexadecimal: 0 gives "0" and 1033 gives "409". Sixteen bytes hold
    // any unsigned value's eight digits.
    std::snprintf(locale, sizeof locale, "%x", static_cast<unsigned>(library.locale));
    writeKey(registry, root, versionKey, library.helpString);
    writeKey(registry, root, versionKey + "\\" + locale + "\\win64", serverFile.string());
    writeKey(registry, root, versionKey + "\\FLAGS", "0");
    writeKey(registry, root, versionKey + "\\HELPDIR", serverFile.parent_path().string());
    for (const TypeInfo& type : library.types) {
        // Coclasses and enumerations get no Interface key.
        if (!isInterface(type)) continue;
        const std::string key = interfaceKey(type);
        writeKey(registry, root, key, type.name);
        writeKey(registry, root, key + "\\ProxyStubClsid", kDispatchProxyStub);
        writeKey(registry, root, key + "\\ProxyStubClsid32", kDispatchProxyStub);
        // Opened directly rather than through writeKey because it also needs the named Version
        // value.
        auto typeLib = registry.openKey(root, key + "\\TypeLib", true);
        typeLib->writeString("", library.libraryId.toString());
        typeLib->writeString("Version", library.version());
    }
}

void unregisterTypeLibrary(platform::Registry& registry, RootKey root, const TypeLibraryInfo& library)
{
    // Interfaces go first, then the library. Each prune may also remove an Interface or TypeLib
    // parent that this leaves empty.
    for (const TypeInfo& type : library.types)
        if (isInterface(type)) deleteKeyAndEmptyParents(registry, root, interfaceKey(type));
    deleteKeyAndEmptyParents(registry, root, typeLibraryKey(library));
}

} // namespace mkw::framework
