// A file written through a new temporary file in the same folder (json/temporary_file.hpp), moved into place only
// when the writer commits: until then a file already in that place keeps what it held, and a failure, an exception
// or a killed process never leaves a half-written file under the target's name; what a killed process left is swept.
// The first failing write's system error is kept, so that a caller can say that the disk is full rather than that
// something failed.
#pragma once

#include "json/temporary_file.hpp"
#include <filesystem>
#include <memory>
#include <ostream>

namespace mkw {

class AtomicOutputFile {
public:
    // Creates the temporary file, readable by its owner alone, beside target. When that fails, Error() says why and
    // every write fails.
    explicit AtomicOutputFile(const std::filesystem::path& target);
    // Removes the temporary file unless it was committed.
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    std::ostream& Stream();
    // Writes what is buffered, flushes it to disk when durable, and renames the file over the target. False when the
    // file or any write failed or the rename failed; the temporary file is removed then.
    bool Commit(bool durable = true);
    // The system error (errno) of the first step that failed; 0 while none did.
    int Error() const;
    // The first failure was a full disk or an exhausted quota.
    bool DiskFull() const;

private:
    class Buffer;
    std::filesystem::path target_;
    json::TemporaryFile temporary_;
    std::unique_ptr<Buffer> buffer_;
    std::ostream stream_;
};

} // namespace mkw
