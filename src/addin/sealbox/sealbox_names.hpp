#pragma once
// The names of protected copies: the attachment's name with ".mwx" added, whatever the protection method. They are
// the attachments' names as the mail shows them, never the names of files: each file the Seal Box writes has a name
// of its own making (protect_restore.cpp).

#include <string>
#include <string_view>

namespace mkw::addin {

inline constexpr std::string_view kSealboxExtension = ".mwx";

// True when the name ends in ".mwx", in any letter case.
bool hasSealboxExtension(std::string_view fileName);

// The name a protected copy stands for: the name without its trailing ".mwx" (any letter case, every one of them),
// so that protecting a file does not take it past the checks. Other names are given back as they are.
std::string withoutSealboxExtension(std::string_view fileName);

// The name of the protected copy of an attachment: its name with ".mwx" added.
std::string protectedCopyName(std::string_view fileName);

// The name an attachment gets back when its protected copy is restored: the copy's name without its last ".mwx".
std::string restoredCopyName(std::string_view copyName);

// An attachment's name as a message shows it: readable whatever its bytes, and cut when long.
std::string shownName(std::string_view fileName);

} // namespace mkw::addin
