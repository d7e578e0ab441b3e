#pragma once

#include <stdexcept>
#include <string>

namespace mkw {

// The certificate library's exception. Its message begins with the class name of the object that raised it, a dot
// and the operation's name; it never carries a key, a password or plain content.
class EECCException : public std::runtime_error {
public:
    explicit EECCException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace mkw
