/*
 * Resolves a per-user key folder once and finds key files by exact name, by name plus extension,
 * or by a unique name prefix. One process-wide state holds an optional folder source and the
 * cached folder; replacing the source drops the cache. FindKeyFile screens outside names first,
 * then searches the name's own folder and, lacking a single match there, the key folder.
 */
#include "crypto/key_folder.hpp"

#include "text/ascii_case.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace mkw {
namespace {

namespace fs = std::filesystem;

struct KeyFolderState {
    EccFolderSource source;
    std::optional<fs::path> kept;
};

KeyFolderState& state()
{
    static KeyFolderState s;
    return s;
}

fs::path local_app_data()
{
    // A source answering an empty path falls through to LOCALAPPDATA, then APPDATA, skipping unset
    // or empty variables.
    if (const EccFolderSource& source = state().source)
        if (fs::path folder = source(); !folder.empty()) return folder;
    for (const char* variable : {"LOCALAPPDATA", "APPDATA"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return fs::path(value);
    return {};
}

// Plain, visible files of the folder whose names start with the prefix and end with the extension (letter case
// ignored, as the key files' home platform does), as full paths.
std::vector<fs::path> matching_files(const fs::path& folder, const std::string& prefix, const std::string& extension)
{
    std::vector<fs::path> found;
    std::error_code error;
    const fs::path where = fs::absolute(folder.empty() ? fs::current_path(error) : folder, error);
    if (error) return found;
    fs::directory_iterator it(where, error);
    // An iteration error ends the scan quietly, keeping the matches found so far.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string file = it->path().filename().string();
        // Names shorter than prefix plus extension are skipped: prefix "bob" with ".public" needs
        // at least 10 characters.
        if (file.empty() || file[0] == '.' || file.size() < prefix.size() + extension.size()) continue;
        std::error_code kind_error;
        if (!it->is_regular_file(kind_error)) continue;
        if (!text::startsWithIgnoringAsciiCase(file, prefix) || !text::endsWithIgnoringAsciiCase(file, extension))
            continue;
        found.push_back(where / file);
    }
    return found;
}

bool is_file(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool plain_file_name(const std::string& name)
{
    // The explicit length 5 keeps the NUL byte, which the plain literal alone would drop.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\*?\0", 5)) == std::string::npos;
}

} // namespace

EccFolderSource SetEccLocalAppDataSource(EccFolderSource source)
{
    // Clearing the cached folder makes the next EccKeyFolder call resolve again with the new
    // source.
    EccFolderSource previous = std::move(state().source);
    state().source = std::move(source);
    state().kept.reset();
    return previous;
}

fs::path EccKeyFolder()
{
    KeyFolderState& s = state();
    if (!s.kept) {
        const fs::path base = local_app_data();
        if (base.empty()) return {};
        const fs::path folder = base / "MarkwardenEcc" / "Keys";
        ::mkdir(folder.c_str(), 0700); // one level only; a failure leaves a folder that simply holds nothing
        // Appending an empty part leaves a trailing separator on the kept path.
        s.kept = folder / "";
    }
    return *s.kept;
}

bool FindKeyFile(fs::path& name, bool isPrivate, KeyNameOrigin origin)
{
    if (origin == KeyNameOrigin::Outside && !plain_file_name(name.string())) return false;
    if (name.empty()) return false;
    const std::string extension = isPrivate ? ".private" : ".public";
    if (is_file(name)) return true;
    fs::path with_extension = name;
    with_extension += extension;
    if (is_file(with_extension)) {
        name = with_extension;
        return true;
    }
    const std::string prefix = name.filename().string();
    // For "keys/bob" and a private key, files in "keys" starting with "bob" and ending in
    // ".private" count; two such files count as no match.
    std::vector<fs::path> found = matching_files(name.parent_path(), prefix, extension);
    if (found.size() != 1) {
        const fs::path key_folder = EccKeyFolder();
        // The key folder's result replaces the first search's result; the two are never merged.
        found = key_folder.empty() ? std::vector<fs::path>{} : matching_files(key_folder, prefix, extension);
    }
    if (found.size() != 1) return false;
    name = found.front();
    return true;
}

} // namespace mkw
