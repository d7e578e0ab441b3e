#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

namespace mkw::json {

// Who may open a file written: as before (an existing file keeps its permissions; a new one gets what the process's
// file-creation mask lets), or its owner alone (mode 0600 whatever the mask and the file replaced: key files).
enum class FileAccess { AsBefore, OwnerOnly };

// Writes `bytes` as the whole content of `file`: first into a new temporary file in the same folder, flushed to disk,
// then renamed over `file`, so that a failure or a crash never leaves a half-written file. Throws FileError; the
// temporary file is removed on failure.
void write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                           FileAccess access = FileAccess::AsBefore);

// write_file_atomically over a file that others may replace or write meanwhile, which the caller read before: the
// new file takes the place of the one there in one step, exchanging the two where the file system can, and
// is_the_file_read judges the file it displaced (given its path), which goes when it is the one read. Otherwise that
// file is put back in place and the answer is false: a file put there since the read is never lost under the new
// one. Also false when no file is there any more. Throws FileError.
bool replace_file_read(const std::filesystem::path& file, std::string_view bytes,
                       const std::function<bool(const std::filesystem::path& displaced)>& is_the_file_read);

// Flushes the folder's entries (the renames made in it) to disk; best effort.
void sync_folder(const std::filesystem::path& folder);

} // namespace mkw::json
