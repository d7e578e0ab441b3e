/*
 * Reads a configuration file under the add-in's size limit and records which file it was by device
 * and inode. rewriteConfigFile hands json::replace_file_read a callback that rereads whatever file
 * is about to be displaced and compares it with that record, so a file swapped or edited between
 * reading and writing is left alone. readConfigFile must therefore run first: its result is both
 * the input to signing and the evidence the rewrite checks.
 */
#include "tools/config_file.hpp"

#include "addin/config/configuration.hpp"

#include "json/errors.hpp"
#include "json/file_writer.hpp"
#include "json/text_decoding.hpp"
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace mkw::tools {

namespace {

FileIdentity identityOf(const std::filesystem::path& file)
{
    struct stat status {};
    // stat follows symbolic links, so the identity is that of the file the path reaches, not of a
    // link.
    if (::stat(file.c_str(), &status) != 0)
        throw json::FileError("cannot read " + file.string() + ": " + std::strerror(errno));
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The file at `path` is the one read: the same file, holding the same bytes.
bool isTheFileRead(const std::filesystem::path& path, const ConfigFile& read)
{
    try {
        const ConfigFile now = readConfigFile(path);
        // Both parts are needed: a file written into in place keeps its inode but not its bytes,
        // and another file with the same bytes moved into place differs in inode.
        return now.identity == read.identity && now.bytes == read.bytes;
    } catch (const json::FileError&) {
        return false; // no longer readable
    }
}

} // namespace

ConfigFile readConfigFile(const std::filesystem::path& file)
{
    ConfigFile read;
    // read_file_bytes is given the limit; a result longer than the limit is what marks the file as
    // too large.
    read.bytes = json::read_file_bytes(file, addin::kConfigMaxBytes);
    read.tooLarge = read.bytes.size() > addin::kConfigMaxBytes;
    read.identity = identityOf(file);
    return read;
}

std::filesystem::path linkedFile(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error) throw json::FileError("cannot read " + file.string() + ": " + error.message());
    return target;
}

void rewriteConfigFile(const std::filesystem::path& file, const ConfigFile& read, std::string_view newBytes)
{
    // Called for the file about to be replaced; its answer decides whether the new bytes go in.
    const auto wasRead = [&read](const std::filesystem::path& displaced) { return isTheFileRead(displaced, read); };
    if (!json::replace_file_read(file, newBytes, wasRead))
        throw FileChangedError(file.string() +
                               " was changed while it was being signed: it is left as it now is (sign it again)");
}

} // namespace mkw::tools
