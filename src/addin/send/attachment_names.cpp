#include "addin/send/attachment_names.hpp"

#include "addin/sealbox/sealbox_names.hpp"
#include "text/ascii_case.hpp"

namespace mkw::addin {

namespace {

std::string rawExtension(std::string_view fileName)
{
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t delimiter = fileName.find_last_of("\\/:");
    if (dot == std::string_view::npos || (delimiter != std::string_view::npos && delimiter > dot)) return {};
    return text::asciiUpperCase(fileName.substr(dot));
}

} // namespace

std::string attachmentExtension(std::string_view fileName)
{
    return rawExtension(withoutSealboxExtension(fileName));
}

bool isBannedExtension(const std::string& extension, const std::vector<std::string>& bannedFileTypes)
{
    if (extension.empty()) return false;
    std::string text;
    for (const std::string& type : bannedFileTypes)
        text += (type.starts_with('.') ? type : "." + type) + "\r\n";
    return text.find(extension) != std::string::npos;
}

} // namespace mkw::addin
