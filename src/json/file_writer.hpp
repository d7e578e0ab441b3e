#pragma once
#include <filesystem>
#include <string_view>

namespace mkw::json {

// Writes `bytes` as the whole content of `file`: first into a new temporary file in the same folder, flushed to disk,
// then renamed over `file`, so that a failure never leaves a half-written file. An existing file's permissions are
// kept. Throws FileError; the temporary file is removed on failure.
void write_file_atomically(const std::filesystem::path& file, std::string_view bytes);

} // namespace mkw::json
