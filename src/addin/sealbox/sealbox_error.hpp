#pragma once
// A Seal Box command that cannot go on: a working file that cannot be written (a full disk), a certificate that
// cannot be read, no mail to work on. It reaches the framework's error box.

#include <stdexcept>

namespace mkw::addin {

class SealboxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace mkw::addin
