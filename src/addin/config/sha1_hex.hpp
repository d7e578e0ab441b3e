#pragma once
// SHA-1 of a byte string as 40 upper-case hexadecimal digits.

#include <string>
#include <string_view>

namespace mkw::addin {

std::string sha1Hex(std::string_view bytes);

} // namespace mkw::addin
