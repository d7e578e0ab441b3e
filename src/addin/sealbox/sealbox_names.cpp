#include "addin/sealbox/sealbox_names.hpp"

#include "text/ascii_case.hpp"
#include "text/bounded_text.hpp"

namespace mkw::addin {

namespace {

// An extension longer than this is part of the name rather than a file type, and may be cut like the rest.
constexpr std::size_t kLongestKeptExtension = 16;

} // namespace

bool hasSealboxExtension(std::string_view fileName)
{
    return text::endsWithIgnoringAsciiCase(fileName, kSealboxExtension);
}

std::string withoutSealboxExtension(std::string_view fileName)
{
    while (hasSealboxExtension(fileName))
        fileName.remove_suffix(kSealboxExtension.size());
    return std::string(fileName);
}

std::string fittedFileName(std::string_view fileName, std::size_t maxBytes)
{
    if (fileName.size() <= maxBytes) return std::string(fileName);
    const std::size_t dot = fileName.find_last_of('.');
    std::string_view extension;
    if (dot != std::string_view::npos && dot > 0 && fileName.size() - dot <= kLongestKeptExtension &&
        fileName.size() - dot < maxBytes) {
        extension = fileName.substr(dot);
    }
    const std::string_view stem = fileName.substr(0, fileName.size() - extension.size());
    return std::string(text::cutAtCharacter(stem, maxBytes - extension.size())) + std::string(extension);
}

std::string protectedCopyName(std::string_view fileName)
{
    return fittedFileName(fileName, kFileNameBytes - kSealboxExtension.size()) + std::string(kSealboxExtension);
}

std::string restoredCopyName(std::string_view copyName)
{
    if (hasSealboxExtension(copyName)) copyName.remove_suffix(kSealboxExtension.size());
    return std::string(copyName);
}

} // namespace mkw::addin
