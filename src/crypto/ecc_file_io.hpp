#pragma once

#include "crypto/secret_bytes.hpp"

#include <filesystem>
#include <string>

namespace mkw {

// Reads a whole file; false (out empty) when it is missing or cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, Bytes& out);

// Writes a file through a temporary file in the same folder that is renamed into place, so a failure never leaves
// a half-written file; false when any step fails (the temporary file is then removed).
bool WriteFileAtomically(const std::filesystem::path& file, const void* data, size_t size);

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
