#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

namespace mkw::json {

// Who may open a file written: as before (an existing file keeps its permissions; a new one gets what the process's
// file-creation mask lets), or its owner alone (mode 0600 whatever the mask and the file replaced: key files).
enum class FileAccess { AsBefore, OwnerOnly };

// Writes `bytes` as the whole content of `file`: first into a new temporary file in the same folder, flushed to disk,
// then renamed over `file`, so that a failure or a crash never leaves a half-written file. before_rename, when given,
// runs just before the rename; whatever it throws stops the write and reaches the caller. Throws FileError; the
// temporary file is removed on failure.
void write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                           FileAccess access = FileAccess::AsBefore, const std::function<void()>& before_rename = {});

// Flushes the folder's entries (the renames made in it) to disk; best effort.
void sync_folder(const std::filesystem::path& folder);

} // namespace mkw::json
