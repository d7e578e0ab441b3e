#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mkw::platform {

enum class RootKey { LocalMachine, CurrentUser };

// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
const char* rootKeyName(RootKey root);

enum class RegistryValueKind { String, Dword };

// A failed registry operation: a value of another kind than asked for, a key that vanished, a write refused.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open key. Key and value names are compared ignoring letter case and keep the case they were created with; the
// empty value name is the key's default value.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;

    virtual std::string path() const = 0;

    virtual bool valueExists(const std::string& name) const = 0;
    virtual std::optional<RegistryValueKind> valueKind(const std::string& name) const = 0;
    // Nothing when the value is absent; raises RegistryError when it is not a string.
    virtual std::optional<std::string> readString(const std::string& name) const = 0;
    // Nothing when the value is absent; raises RegistryError when it is not a DWORD.
    virtual std::optional<std::uint32_t> readDword(const std::string& name) const = 0;

    virtual void writeString(const std::string& name, const std::string& value) = 0;
    virtual void writeDword(const std::string& name, std::uint32_t value) = 0;
    // True when the value existed.
    virtual bool deleteValue(const std::string& name) = 0;

    virtual std::vector<std::string> valueNames() const = 0;
    virtual std::vector<std::string> subKeyNames() const = 0;
};

// Key paths are separated by backslashes; a leading backslash is ignored.
class Registry {
public:
    virtual ~Registry() = default;

    // Opens a key; with create, missing keys on the way are created, otherwise a missing key gives null.
    virtual std::unique_ptr<RegistryKey> openKey(RootKey root, const std::string& path, bool create) = 0;
    virtual bool keyExists(RootKey root, const std::string& path) const = 0;
    // Removes a key with everything below it; true when it existed.
    virtual bool deleteKey(RootKey root, const std::string& path) = 0;
};

} // namespace mkw::platform
