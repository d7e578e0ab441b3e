#include "sim/file_registry.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace mkw::sim {

using platform::RegistryError;
using platform::RegistryValueKind;
using platform::RootKey;

std::string readFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + file.string());
    return std::move(bytes).str();
}

void writeFileAtomically(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::runtime_error("cannot write " + file.string());
        }
    }
    std::filesystem::rename(temporary, file);
}

namespace {

class FileRegistryKey : public platform::RegistryKey {
public:
    FileRegistryKey(FileRegistry& registry, RootKey root, std::string path)
        : registry_(registry), root_(root), path_(std::move(path))
    {
    }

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
    RegistryStore::Node& node() const
    {
        RegistryStore::Node* found = registry_.store().find(root_, path_, false);
        if (!found) throw RegistryError("the key " + path() + " was deleted");
        return *found;
    }

    const RegistryStore::Value* find(const std::string& name) const
    {
        const auto& values = node().values;
        auto it = values.find(RegistryStore::fold(name));
        return it == values.end() ? nullptr : &it->second;
    }

    void write(RegistryStore::Value value)
    {
        auto& values = node().values;
        const std::string folded = RegistryStore::fold(value.name);
        auto it = values.find(folded);
        if (it != values.end()) value.name = it->second.name; // the first spelling stays
        values[folded] = std::move(value);
        registry_.save();
    }

    FileRegistry& registry_;
    RootKey root_;
    std::string path_;
};

} // namespace

FileRegistry::FileRegistry(std::filesystem::path file) : file_(std::move(file))
{
    if (std::filesystem::exists(file_)) store_ = RegistryStore::parse(readFileBytes(file_));
}

std::unique_ptr<platform::RegistryKey> FileRegistry::openKey(RootKey root, const std::string& path, bool create)
{
    bool existed = store_.find(root, path) != nullptr;
    if (!store_.find(root, path, create)) return nullptr;
    if (!existed) save();
    std::string trimmed = path;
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
    writeFileAtomically(file_, store_.format());
}

} // namespace mkw::sim
