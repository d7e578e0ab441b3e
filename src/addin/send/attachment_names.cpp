/*
 * Derives the extension that the checks before send compare from an attachment name, and matches
 * it against the banned list.
 */
#include "addin/send/attachment_names.hpp"

#include "addin/sealbox/sealbox_names.hpp"
#include "text/ascii_case.hpp"

#include <algorithm>

namespace mkw::addin {

namespace {

std::string rawExtension(std::string_view fileName)
{
    // The file systems of the mail's readers drop trailing dots and blanks: "setup.exe." is saved as setup.exe.
    while (!fileName.empty() && (fileName.back() == '.' || fileName.back() == ' '))
        fileName.remove_suffix(1);
    // Both positions are taken from the end, after the trailing dots and blanks are cut.
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t delimiter = fileName.find_last_of("\\/:");
    // A delimiter after the last dot means the dot belongs to a folder name. For example,
    // "dir.v1\file" has no extension.
    if (dot == std::string_view::npos || (delimiter != std::string_view::npos && delimiter > dot)) return {};
    return text::asciiUpperCase(fileName.substr(dot));
}

} // namespace

std::string attachmentExtension(std::string_view fileName)
{
    // The ".mwx" suffix is stripped first, so "tool.exe.mwx" yields ".EXE".
    return rawExtension(withoutSealboxExtension(fileName));
}

bool isBannedExtension(const std::string& extension, const std::vector<std::string>& bannedFileTypes)
{
    return !extension.empty() && std::any_of(bannedFileTypes.begin(), bannedFileTypes.end(), [&](const auto& type) {
        // Each entry is compared with a dot added when it lacks one, so "EXE" and ".EXE" both ban
        // ".EXE". The comparison stays case-sensitive.
        return (type.starts_with('.') ? type : "." + type) == extension;
    });
}

} // namespace mkw::addin
