#pragma once
// The names of protected copies: the attachment's name with ".mwx" added, whatever the protection method, shortened
// where the file system could not keep it.

#include <cstddef>
#include <string>
#include <string_view>

namespace mkw::addin {

inline constexpr std::string_view kSealboxExtension = ".mwx";
// The longest file name, in bytes, that the file system keeps; an attachment is added from a file of its name.
inline constexpr std::size_t kFileNameBytes = 255;

// True when the name ends in ".mwx", in any letter case.
bool hasSealboxExtension(std::string_view fileName);

// The name a protected copy stands for: the name without its trailing ".mwx" (any letter case, every one of them),
// so that protecting a file does not take it past the checks. Other names are given back as they are.
std::string withoutSealboxExtension(std::string_view fileName);

// The name cut to at most maxBytes bytes: the part before its extension (the last dot and what follows, when that is
// short) loses characters at its end, never part of a UTF-8 sequence, so the extension stays. A name that fits is
// given back as it is.
std::string fittedFileName(std::string_view fileName, std::size_t maxBytes = kFileNameBytes);

// The name of the protected copy of an attachment: its name, fitted so that the whole stays within kFileNameBytes,
// with ".mwx" added.
std::string protectedCopyName(std::string_view fileName);

// The name an attachment gets back when a copy without a recorded name (a Generic copy) is restored: the copy's name
// without its last ".mwx".
std::string restoredCopyName(std::string_view copyName);

} // namespace mkw::addin
