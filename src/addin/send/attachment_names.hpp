#pragma once
// What an attachment's file name says about it: its extension as the checks before send compare it, looking through
// the ".mwx" of a protected copy, and whether that extension is banned.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::addin {

// The extension of the name the attachment stands for (withoutSealboxExtension of sealbox_names.hpp) without the
// trailing dots and blanks a file system drops, with its dot, ASCII upper-cased; empty when there is no dot after the
// last path delimiter ("\", "/" or ":"). So "." and ".." have none, and "setup.exe." has ".EXE".
std::string attachmentExtension(std::string_view fileName);

// True when the extension is one of the banned list, whole: ".EX" is not ".EXE", and an empty extension is never
// banned. Entries are upper-cased extensions; one written without its leading dot ("EXE", as configurations write
// them) stands for ".EXE", since a list without dots would never match an extension and so would ban nothing.
bool isBannedExtension(const std::string& extension, const std::vector<std::string>& bannedFileTypes);

} // namespace mkw::addin
