#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace mkw::json {

// Text that is not a well-formed document (or a damaged object or array given to the lenient parser).
class ParseError : public std::runtime_error {
public:
    ParseError(const std::string& what, std::size_t offset)
        : std::runtime_error(what + " at offset " + std::to_string(offset)), reason_(what), offset_(offset)
    {
    }
    // What is wrong, without the offset.
    const std::string& reason() const noexcept { return reason_; }
    // Offset in the decoded text (UTF-8 bytes) where the fault was found.
    std::size_t offset() const noexcept { return offset_; }

private:
    std::string reason_;
    std::size_t offset_;
};

// A file that cannot be opened, read or written.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A member or element operation on a value of the wrong kind (e.g. putting a member into an array).
class TypeError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace mkw::json
