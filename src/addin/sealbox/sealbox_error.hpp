#pragma once
// A Seal Box command that cannot go on: an attachment whose name cannot be saved safely, a certificate that cannot
// be read, no mail to work on. It reaches the framework's error box.

#include <stdexcept>

namespace mkw::addin {

class SealboxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace mkw::addin
