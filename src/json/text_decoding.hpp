#pragma once
// Turning the bytes of a text file into program text (UTF-8), for every reader of outside files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace mkw::json {

// Decodes a text file: UTF-16LE after the mark FF FE; otherwise UTF-8 (a leading UTF-8 mark is skipped) when the
// bytes are well-formed UTF-8; otherwise Windows-1252. A lone UTF-16 surrogate is kept; an odd last byte of a
// UTF-16LE file becomes U+FFFD.
std::string decode_text_file(std::string_view bytes);

// Decodes a file the way the configuration signature counts its characters: UTF-16LE after the mark FF FE,
// otherwise one character per byte with the byte's own code (0 to 255), so every byte of a UTF-8 sequence is a
// character of its own. A leading UTF-8 mark is skipped; it lies outside every value and never reaches the digest.
std::string decode_text_file_per_byte(std::string_view bytes);

// Reads a whole file from `offset` on, or, when more than `limit` bytes follow, no further than its first bytes past
// the limit: the caller tells a file too large by the size without reading it whole. Throws FileError "cannot read
// FILE: REASON" when it cannot be opened or read, or is not a regular file (a folder, a FIFO, a device): nothing else
// blocks or never ends.
std::string read_file_bytes(const std::filesystem::path& file, std::size_t limit = SIZE_MAX, std::uintmax_t offset = 0);

// Reads a whole file of at most `limit` bytes as read_file_bytes does; a larger one throws FileError "cannot read
// FILE: too large: more than LIMIT bytes".
std::string read_limited_file(const std::filesystem::path& file, std::size_t limit);

} // namespace mkw::json
