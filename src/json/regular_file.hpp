#pragma once
// A file from outside opened for reading in parts, for the readers that take a file a chunk at a time or look at
// some of its bytes only. It is opened without blocking, so that a FIFO or a device in a file's place is refused at
// once instead of waiting for a writer or never ending.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace mkw::json {

class RegularFile {
public:
    // Throws FileError "cannot read FILE: REASON" when the file cannot be opened or is not a regular file.
    explicit RegularFile(const std::filesystem::path& file);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The size the file had when it was opened.
    std::uint64_t size() const { return size_; }
    // Up to `count` bytes from `offset`: fewer where the file ends. Throws FileError when it cannot be read.
    std::string readAt(std::uint64_t offset, std::size_t count) const;

private:
    std::filesystem::path file_;
    int fd_;
    std::uint64_t size_ = 0;
};

} // namespace mkw::json
