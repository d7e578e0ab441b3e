#pragma once
// The configuration file the administrator's tool works on: read as the add-in reads it (no further than one byte
// past its limit), and rewritten in place only while it is still the file that was read.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mkw::tools {

// Which file a path named: the same device and inode is the same file, whatever its name.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct ConfigFile {
    std::string bytes;
    bool tooLarge = false; // larger than the add-in reads; bytes then hold only the beginning
    FileIdentity identity;
};

// Throws json::FileError "cannot read FILE: REASON" when the file cannot be opened or read, or is a folder.
ConfigFile readConfigFile(const std::filesystem::path& file);

// The file a path names, through any chain of symbolic links. Throws json::FileError "cannot read FILE: REASON" when
// it names none (a link that leads nowhere, a loop of links, a missing file).
std::filesystem::path linkedFile(const std::filesystem::path& file);

// A file replaced, changed or removed by someone else between its reading and its rewriting.
class FileChangedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes newBytes over the file (atomically, beside it), provided that the file it replaces is the one that was read,
// holding the bytes that were read: a file put in its place meanwhile, or written into, is kept as it is and
// FileChangedError is thrown. Throws json::FileError when the file cannot be written.
void rewriteConfigFile(const std::filesystem::path& file, const ConfigFile& read, std::string_view newBytes);

} // namespace mkw::tools
