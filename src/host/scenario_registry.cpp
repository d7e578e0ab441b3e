/*
 * Handles commands that read and write the simulated machine's registry. registryCommand creates
 * keys, deletes keys or values, and writes string or DWORD values. show registry lists a key's
 * values and subkeys. The two expect commands compare a value's text with the wanted text or check
 * that a key or value is absent. parseRoot accepts each root in short and long form, and valueText
 * gives a value as text, a DWORD in decimal.
 */
#include "host/scenario_registry.hpp"

#include <limits>

namespace mkw::host {

namespace {

using platform::RootKey;

RootKey parseRoot(const std::string& text)
{
    if (text == "HKCU" || text == "HKEY_CURRENT_USER") return RootKey::CurrentUser;
    if (text == "HKLM" || text == "HKEY_LOCAL_MACHINE") return RootKey::LocalMachine;
    throw ScenarioCommandError("not a root key: " + text + " (HKCU or HKLM)");
}

std::uint32_t parseDword(const std::string& text)
{
    // The parse is capped at the largest 32-bit value, so the cast loses nothing.
    return static_cast<std::uint32_t>(parseNumber(text, "DWORD", std::numeric_limits<std::uint32_t>::max()));
}

// A string as it is, a DWORD in decimal; "" when there is no such value.
std::string valueText(platform::RegistryKey& key, const std::string& name)
{
    auto kind = key.valueKind(name);
    if (!kind) return {};
    // Any kind other than DWORD is read as a string.
    if (*kind == platform::RegistryValueKind::Dword) return std::to_string(*key.readDword(name));
    return *key.readString(name);
}

void registryCommand(ScenarioContext& context, const ScenarioCommand& command)
{
    const std::string& action = commandWord(command, 1, "set, create or delete");
    RootKey root = parseRoot(commandWord(command, 2, "root key"));
    const std::string& path = commandWord(command, 3, "key path");
    auto& registry = context.machine.registry();
    // create opens the key with creation allowed and writes no value.
    if (action == "create") {
        noMoreWords(command, 4);
        registry.openKey(root, path, true);
    } else if (action == "delete") {
        noMoreWords(command, 5);
        // With five words, the named value is deleted, and nothing happens if the key is missing.
        // With four words, the whole key is deleted.
        if (command.words.size() == 5) {
            if (auto key = registry.openKey(root, path, false)) key->deleteValue(command.words[4]);
        } else {
            registry.deleteKey(root, path);
        }
    } else if (action == "set") {
        // set needs all seven words, as in "registry set HKCU Path Name dword 5". The key is
        // created if missing.
        noMoreWords(command, 7);
        const std::string& name = commandWord(command, 4, "value name");
        const std::string& kind = commandWord(command, 5, "string or dword");
        const std::string& value = commandWord(command, 6, "value");
        if (kind == "string") {
            registry.openKey(root, path, true)->writeString(name, value);
        } else if (kind == "dword") {
            // The number is parsed before the key is opened, so a bad DWORD leaves the registry
            // untouched.
            const std::uint32_t number = parseDword(value);
            registry.openKey(root, path, true)->writeDword(name, number);
        } else {
            throw ScenarioCommandError("registry set: the kind is string or dword");
        }
    } else {
        throw ScenarioCommandError("registry set|create|delete");
    }
}

void showRegistry(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 4);
    RootKey root = parseRoot(commandWord(command, 2, "root key"));
    const std::string& path = commandWord(command, 3, "key path");
    auto key = context.machine.registry().openKey(root, path, false);
    auto& transcript = context.transcript;
    std::string full = std::string(platform::rootKeyName(root)) + "\\" + path;
    transcript.add("registry-key", {{"key", full}, {"exists", key ? "yes" : "no"}});
    if (!key) return;
    for (const std::string& name : key->valueNames()) {
        auto kind = key->valueKind(name);
        // The unnamed default value is shown as "@".
        transcript.add("registry-value", {{"name", name.empty() ? "@" : name},
                                          {"kind", kind == platform::RegistryValueKind::Dword ? "dword" : "string"},
                                          {"value", valueText(*key, name)}});
    }
    for (const std::string& sub : key->subKeyNames())
        transcript.add("registry-subkey", {{"name", sub}});
}

void expectRegistry(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 6);
    RootKey root = parseRoot(commandWord(command, 2, "root key"));
    auto key = context.machine.registry().openKey(root, commandWord(command, 3, "key path"), false);
    const std::string& name = commandWord(command, 4, "value name");
    const std::string& wanted = commandWord(command, 5, "value");
    // A DWORD is compared in decimal, so a value of 5 matches "5". A missing key or value gives a
    // placeholder that fails unless the wanted text equals it.
    const std::string actual = !key ? "(no key)" : key->valueExists(name) ? valueText(*key, name) : "(no value)";
    context.expectation(command, actual == wanted, wanted, actual);
}

void expectAbsent(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 5);
    RootKey root = parseRoot(commandWord(command, 2, "root key"));
    auto key = context.machine.registry().openKey(root, commandWord(command, 3, "key path"), false);
    std::string actual;
    // Five words test the value; four words test the key. The check passes only when the target is
    // absent.
    if (command.words.size() == 5)
        actual = key && key->valueExists(command.words[4]) ? "present" : "absent";
    else
        actual = key ? "present" : "absent";
    context.expectation(command, actual == "absent", "absent", actual);
}

constexpr ScenarioVerb kVerbs[] = {
    {"registry", registryCommand},
    {"show registry", showRegistry},
    {"expect registry", expectRegistry},
    {"expect absent", expectAbsent},
};

} // namespace

ScenarioVerbs registryScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
