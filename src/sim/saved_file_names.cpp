/*
 * Decides the name a host saves a document under from the user's choice, and builds the Save As
 * dialog request. Extensions are compared without regard to ASCII letter case against a fixed list
 * of office document formats.
 */
#include "sim/saved_file_names.hpp"

#include "text/ascii_case.hpp"

#include <array>

namespace mkw::sim {

namespace {

// The formats the office programs' Save As dialogs offer, and the other document formats they open.
constexpr std::array<std::string_view, 44> kDocumentFormats{
    // word processing
    ".doc", ".docx", ".docm", ".dot", ".dotx", ".dotm", ".rtf", ".txt", ".odt", ".ott", ".wps", ".wpd", ".xml", ".htm",
    ".html", ".mht", ".mhtml",
    // spreadsheets
    ".xls", ".xlsx", ".xlsm", ".xlsb", ".xlt", ".xltx", ".xltm", ".xla", ".xlam", ".csv", ".prn", ".ods", ".ots",
    // presentations
    ".ppt", ".pptx", ".pptm", ".pot", ".potx", ".potm", ".pps", ".ppsx", ".ppsm", ".odp", ".otp",
    // fixed layout and pictures of pages
    ".pdf", ".xps", ".oxps"};

// A linear search that ignores letter case; an empty extension matches no format.
bool isDocumentFormat(std::string_view extension)
{
    for (std::string_view format : kDocumentFormats)
        if (text::equalsIgnoringAsciiCase(format, extension)) return true;
    return false;
}

} // namespace

std::optional<std::filesystem::path> savedFileName(const std::filesystem::path& chosen, std::string_view extension)
{
    // extension() is the text from the last dot of the file name, so "Q3 v1.2" gives ".2" and a
    // name without a dot gives an empty string.
    const std::string ending = chosen.extension().string();
    if (text::equalsIgnoringAsciiCase(ending, extension)) return chosen;
    // For example, "Budget.CSV" chosen for a ".xlsx" host is refused here.
    if (isDocumentFormat(ending)) return std::nullopt;
    std::filesystem::path saved = chosen;
    saved += extension;
    return saved;
}

platform::FileDialogRequest saveAsDialogRequest(const std::string& formatName, const std::string& extension,
                                                const std::string& initialFolder)
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.title = "Save As";
    // For example "Word Document|*.docx".
    request.filter = formatName + "|*" + extension;
    // The dialog takes the extension without its dot, "docx"; ScriptedUser::fileDialog puts a dot
    // back when a chosen name has no extension.
    request.defaultExtension = extension.substr(extension.starts_with('.') ? 1 : 0);
    request.initialFolder = initialFolder;
    return request;
}

} // namespace mkw::sim
