/*
 * Lists the add-ins a host loads at start-up. It reads each ProgID under the host's Office Addins
 * key, all users first and then the current user, and keeps those whose LoadBehavior has the
 * start-up bit. It then resolves the ProgID to a class id and the class id to its in-process
 * server through the merged class view. Read errors and unresolved entries go into problems
 * instead of being raised. An add-in registered under both roots yields one entry for each.
 */
#include "host/addin_catalog.hpp"

namespace mkw::host {

using platform::RootKey;

namespace {

// For example, LoadBehavior 3 has this bit (3 & 2 = 2), while 1 lacks it.
constexpr std::uint32_t kLoadAtStartup = 2;

// A string value of a key in the merged class view: the current user's classes first, then all users'.
std::optional<std::string> classesValue(platform::Registry& registry, const std::string& path, const std::string& name)
{
    // The current user is tried first, so a per-user class shadows a machine-wide one.
    for (RootKey root : {RootKey::CurrentUser, RootKey::LocalMachine}) {
        if (auto key = registry.openKey(root, "Software\\Classes\\" + path, false)) {
            // A read error under one root is swallowed so that the next root is still tried.
            try {
                if (auto value = key->readString(name)) return value;
            } catch (const platform::RegistryError&) {
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<RegisteredAddIn> findStartupAddIns(platform::Registry& registry, platform::HostType host,
                                               std::vector<std::string>& problems)
{
    std::vector<RegisteredAddIn> found;
    const std::string addIns = std::string("Software\\Microsoft\\Office\\") + platform::hostTypeName(host) + "\\Addins";
    for (RootKey root : {RootKey::LocalMachine, RootKey::CurrentUser}) {
        auto list = registry.openKey(root, addIns, false);
        if (!list) continue;
        for (const std::string& progId : list->subKeyNames()) {
            auto key = registry.openKey(root, addIns + "\\" + progId, false);
            if (!key) continue;
            RegisteredAddIn addIn;
            addIn.progId = progId;
            try {
                // A missing LoadBehavior reads as 0, so the entry is skipped below. A missing
                // FriendlyName falls back to the ProgID.
                addIn.loadBehavior = key->readDword("LoadBehavior").value_or(0);
                addIn.friendlyName = key->readString("FriendlyName").value_or(progId);
                addIn.description = key->readString("Description").value_or("");
            } catch (const platform::RegistryError& e) {
                // A read that raises drops only this entry and leaves a note; the scan goes on.
                problems.push_back(progId + ": " + e.what());
                continue;
            }
            if (!(addIn.loadBehavior & kLoadAtStartup)) continue;
            auto clsid = classesValue(registry, progId + "\\CLSID", "");
            // A CLSID string that does not parse counts the same as none.
            auto guid = clsid ? platform::Guid::parse(*clsid) : std::nullopt;
            if (!guid) {
                problems.push_back(progId + ": no class registered");
                continue;
            }
            addIn.classId = *guid;
            // Uses the CLSID text as registered, not the parsed Guid reformatted, to build the
            // path.
            auto server = classesValue(registry, "CLSID\\" + clsid.value() + "\\InprocServer32", "");
            // An empty default value counts as no server.
            if (!server || server->empty()) {
                problems.push_back(progId + ": no in-process server registered");
                continue;
            }
            addIn.server = *server;
            found.push_back(std::move(addIn));
        }
    }
    return found;
}

} // namespace mkw::host
