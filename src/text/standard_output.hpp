#pragma once
// Whether what a program printed reached its standard output: a full disk or a closed reader makes a write fail
// without a word, and a program that goes on to exit with success would report as done what nobody received.

#include <memory>
#include <optional>
#include <streambuf>
#include <string>

namespace mkw::text {

// While it lives, std::cout writes to the standard output (descriptor 1) through a buffer of its own that keeps the
// reason of the first write that failed, however long before the end that was (a library that printed a help text
// and flushed it, say). A program makes one at the start of main.
class StandardOutput {
public:
    StandardOutput();
    ~StandardOutput(); // flushes, then gives std::cout its own buffer back
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Flushes std::cout. Nothing when every write reached the output; otherwise "cannot write the output: REASON"
    // ("cannot write the output: No space left on device").
    std::optional<std::string> failure() const;

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::streambuf* previous_;
};

} // namespace mkw::text
