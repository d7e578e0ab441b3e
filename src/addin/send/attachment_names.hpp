#pragma once
// What an attachment's file name says about it: its extension as the checks before send compare it, looking through
// the ".mwx" of a protected copy, and whether that extension is banned.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::addin {

// The extension of the name the attachment stands for (withoutSealboxExtension of sealbox_names.hpp), with its dot,
// ASCII upper-cased; empty when there is no dot after the last path delimiter ("\", "/" or ":").
std::string attachmentExtension(std::string_view fileName);

// True when the extension occurs anywhere in the banned list written as one text, each entry followed by CR LF: a
// part of a banned extension is banned too (".EX" within ".EXE"), an empty extension never is. Entries are upper-cased
// extensions; one written without its leading dot ("EXE", as configurations write them) stands for ".EXE", since a
// list without dots would never match an extension and so would ban nothing.
bool isBannedExtension(const std::string& extension, const std::vector<std::string>& bannedFileTypes);

} // namespace mkw::addin
