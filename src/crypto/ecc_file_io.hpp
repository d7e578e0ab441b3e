#pragma once

#include "crypto/secret_bytes.hpp"

#include "json/file_writer.hpp"
#include <cstdint>
#include <filesystem>
#include <string>

namespace mkw {

// The largest key or certificate file read: about twice the largest private key file the library writes (a
// certificate stream with the largest extra block, encrypted). A larger file is refused before it is read.
inline constexpr size_t kKeyFileMaxSize = size_t{1} << 20;

// Reads a whole regular file of at most maxSize bytes; false (out empty) when it is missing, larger, or cannot be
// read.
bool ReadWholeFile(const std::filesystem::path& file, Bytes& out, size_t maxSize = SIZE_MAX);

using json::FileAccess;

// Writes a file through a new temporary file in the same folder that is flushed to disk and then renamed into place,
// so a failure or a crash never leaves a half-written file; false when any step fails (the temporary file is then
// removed). Key and certificate files are written FileAccess::OwnerOnly.
bool WriteFileAtomically(const std::filesystem::path& file, const void* data, size_t size,
                         FileAccess access = FileAccess::AsBefore);

// The file-name part of a name: what follows its last path delimiter ("\", "/" or ":").
std::string FileNamePart(const std::string& name);

// The name with `extension` appended when its file-name part holds no dot.
std::string WithDefaultExtension(const std::string& name, const char* extension);

// Conversions between a file's last-write time and a local date-time as a day count since 1899-12-30 with the time
// of day as the fraction; 0 when the time cannot be read or set.
double FileLastWriteLocal(const std::filesystem::path& file);
bool SetFileLastWriteLocal(const std::filesystem::path& file, double localDateTime);

// Local date-time as ISO 8601 text "YYYY-MM-DDThh:mm:ss", or only "YYYY-MM-DD" when the time of day is 0; empty for 0.
std::string LocalDateTimeIsoText(double localDateTime);

} // namespace mkw
