#pragma once
// The names of protected copies: the attachment's name with ".mwx" added, whatever the protection method.

#include <string>
#include <string_view>

namespace mkw::addin {

inline constexpr std::string_view kSealboxExtension = ".mwx";

// True when the name ends in ".mwx", in any letter case.
bool hasSealboxExtension(std::string_view fileName);

// The name a protected copy stands for: the name without its trailing ".mwx" (any letter case, every one of them),
// so that protecting a file does not take it past the checks. Other names are given back as they are.
std::string withoutSealboxExtension(std::string_view fileName);

} // namespace mkw::addin
