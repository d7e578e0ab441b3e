#pragma once

#include "platform/registry.hpp"
#include "sim/registry_store.hpp"

#include <filesystem>

namespace mkw::sim {

// The most any file the simulated machine reads whole may hold: a scenario, a profile's registry, a file to attach,
// compare or show, the add-in's log.
inline constexpr std::size_t kMaxReadFileBytes = std::size_t{64} << 20;

// The registry of a profile: kept in memory, and written to its file (atomically, through a temporary file beside
// it) after every change. A missing file is an empty registry. A change that would make the file larger than
// kMaxReadFileBytes, which could not be read again, is refused with RegistryError and leaves the registry as it was.
class FileRegistry : public platform::Registry {
public:
    explicit FileRegistry(std::filesystem::path file);

    std::unique_ptr<platform::RegistryKey> openKey(platform::RootKey root, const std::string& path,
                                                   bool create) override;
    bool keyExists(platform::RootKey root, const std::string& path) const override;
    bool deleteKey(platform::RootKey root, const std::string& path) override;

    const std::filesystem::path& file() const { return file_; }
    RegistryStore& store() { return store_; }
    // Writes the file now.
    void save() const;

private:
    std::filesystem::path file_;
    RegistryStore store_;
};

// Reads a whole regular file of at most `limit` bytes; raises json::FileError (a std::runtime_error) naming the
// reason when it cannot be read, is no regular file (a FIFO, a device, a folder) or is larger.
std::string readFileBytes(const std::filesystem::path& file, std::size_t limit = kMaxReadFileBytes);
// Writes through a new temporary file of a name of its own in the same folder, renamed into place (owner-only, and
// not flushed to disk); raises json::FileError naming the reason.
void writeFileAtomically(const std::filesystem::path& file, const std::string& bytes);

} // namespace mkw::sim
