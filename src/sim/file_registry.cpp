/*
 * Keeps a profile's registry in memory as a RegistryStore and writes the whole store to its file
 * after each change. A FileRegistryKey holds only its root and path, and looks up its node in the
 * store on every call, so a key deleted meanwhile makes later calls throw RegistryError instead of
 * touching freed nodes. Every change goes through FileRegistry::save, which refuses text above
 * kMaxReadFileBytes and writes through writeFileAtomically. A value write that fails to save is
 * undone before the error propagates.
 */
#include "sim/file_registry.hpp"

#include "json/errors.hpp"
#include "json/temporary_file.hpp"
#include "json/text_decoding.hpp"
#include <cerrno>
#include <cstring>
#include <optional>

namespace mkw::sim {

using platform::RegistryError;
using platform::RegistryValueKind;
using platform::RootKey;

std::string readFileBytes(const std::filesystem::path& file, std::size_t limit)
{
    return json::read_limited_file(file, limit);
}

void writeFileAtomically(const std::filesystem::path& file, const std::string& bytes)
{
    // The temporary file has a name of its own, as two runs may share a profile. It is not flushed to disk: the
    // registry is written after every change, and a simulated profile needs a file that is never half-written, not
    // one that survives a power cut.
    json::TemporaryFile temporary(file.parent_path());
    if (!temporary.write(bytes, false) || !temporary.renameOver(file)) {
        // errno is copied at once, because building the message string could overwrite it.
        const int error = errno;
        throw json::FileError("cannot write " + file.string() + ": " + std::strerror(error));
    }
}

namespace {

// The key holds its FileRegistry by reference and must not outlive it.
class FileRegistryKey : public platform::RegistryKey {
public:
    FileRegistryKey(FileRegistry& registry, RootKey root, std::string path)
        : registry_(registry), root_(root), path_(std::move(path))
    {
    }

    // The stored path has its leading backslashes removed by openKey, so the result has exactly
    // one separator after the root's name.
    std::string path() const override { return std::string(platform::rootKeyName(root_)) + "\\" + path_; }

    bool valueExists(const std::string& name) const override { return find(name) != nullptr; }

    std::optional<RegistryValueKind> valueKind(const std::string& name) const override
    {
        const auto* value = find(name);
        if (!value) return std::nullopt;
        return value->kind;
    }

    std::optional<std::string> readString(const std::string& name) const override
    {
        const auto* value = find(name);
        if (!value) return std::nullopt;
        // An absent value gives nullopt, while a value of the other kind throws; callers can tell
        // "missing" from "wrong type".
        if (value->kind != RegistryValueKind::String)
            throw RegistryError("Invalid data type for '" + name + "' in " + path());
        return value->text;
    }

    std::optional<std::uint32_t> readDword(const std::string& name) const override
    {
        const auto* value = find(name);
        if (!value) return std::nullopt;
        if (value->kind != RegistryValueKind::Dword)
            throw RegistryError("Invalid data type for '" + name + "' in " + path());
        return value->dword;
    }

    void writeString(const std::string& name, const std::string& text) override
    {
        RegistryStore::Value value{name, RegistryValueKind::String, text, 0};
        write(std::move(value));
    }

    void writeDword(const std::string& name, std::uint32_t number) override
    {
        RegistryStore::Value value{name, RegistryValueKind::Dword, {}, number};
        write(std::move(value));
    }

    bool deleteValue(const std::string& name) override
    {
        // Values are keyed by folded name, so deleting "version" removes a value saved as
        // "Version"; the file is rewritten only when something was removed.
        bool existed = node().values.erase(RegistryStore::fold(name)) > 0;
        if (existed) registry_.save();
        return existed;
    }

    std::vector<std::string> valueNames() const override
    {
        std::vector<std::string> names;
        for (const auto& [folded, value] : node().values)
            names.push_back(value.name);
        return names;
    }

    std::vector<std::string> subKeyNames() const override
    {
        std::vector<std::string> names;
        for (const auto& [folded, child] : node().keys)
            names.push_back(child->name);
        return names;
    }

private:
    // The lookup never creates the key (false). A handle stays valid across other changes but
    // throws once its key has been removed.
    RegistryStore::Node& node() const
    {
        RegistryStore::Node* found = registry_.store().find(root_, path_, false);
        if (!found) throw RegistryError("the key " + path() + " was deleted");
        return *found;
    }

    const RegistryStore::Value* find(const std::string& name) const
    {
        const auto& values = node().values;
        // Folding makes names case-insensitive: "Foo" and "FOO" find the same value.
        auto it = values.find(RegistryStore::fold(name));
        return it == values.end() ? nullptr : &it->second;
    }

    // A value that cannot be saved is taken back, so that the registry stays what its file holds.
    void write(RegistryStore::Value value)
    {
        auto& values = node().values;
        const std::string folded = RegistryStore::fold(value.name);
        std::optional<RegistryStore::Value> previous;
        if (auto it = values.find(folded); it != values.end()) {
            previous = it->second;
            // Writing "VERSION" over an existing "Version" replaces the data but keeps the name
            // "Version".
            value.name = it->second.name; // the first spelling stays
        }
        values[folded] = std::move(value);
        try {
            registry_.save();
        } catch (...) {
            // The value held before the write is restored, or the new one removed if there was
            // none, and the error is rethrown to the caller.
            if (previous)
                values[folded] = std::move(*previous);
            else
                values.erase(folded);
            throw;
        }
    }

    FileRegistry& registry_;
    RootKey root_;
    std::string path_;
};

} // namespace

FileRegistry::FileRegistry(std::filesystem::path file) : file_(std::move(file))
{
    // A missing file leaves the store empty; a read or parse error propagates out of the
    // constructor.
    if (std::filesystem::exists(file_)) store_ = RegistryStore::parse(readFileBytes(file_));
}

std::unique_ptr<platform::RegistryKey> FileRegistry::openKey(RootKey root, const std::string& path, bool create)
{
    // Existence is checked before the lookup that may create the key, so that only a newly created
    // key triggers a save.
    bool existed = store_.find(root, path) != nullptr;
    // Without create, a missing key gives nullptr.
    if (!store_.find(root, path, create)) return nullptr;
    if (!existed) save();
    std::string trimmed = path;
    // Leading backslashes are stripped so that path() does not double the separator;
    // "\\Software\\X" is kept as "Software\\X".
    while (!trimmed.empty() && trimmed.front() == '\\')
        trimmed.erase(0, 1);
    return std::make_unique<FileRegistryKey>(*this, root, trimmed);
}

bool FileRegistry::keyExists(RootKey root, const std::string& path) const
{
    return store_.find(root, path) != nullptr;
}

bool FileRegistry::deleteKey(RootKey root, const std::string& path)
{
    bool existed = store_.remove(root, path);
    if (existed) save();
    return existed;
}

void FileRegistry::save() const
{
    const std::string text = store_.format();
    // Checking the size before writing keeps the file within what readFileBytes reads by default
    // (64 MiB), so the registry can always be loaded again.
    if (text.size() > kMaxReadFileBytes)
        throw RegistryError("the registry file would grow past " + std::to_string(kMaxReadFileBytes) + " bytes");
    writeFileAtomically(file_, text);
}

} // namespace mkw::sim
