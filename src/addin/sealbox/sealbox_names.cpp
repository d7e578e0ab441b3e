#include "addin/sealbox/sealbox_names.hpp"

#include "text/ascii_case.hpp"
#include "text/readable_text.hpp"

namespace mkw::addin {

namespace {

// Enough to know a file by, short enough that a message naming several stays on the screen.
constexpr std::size_t kShownNameBytes = 200;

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

std::string protectedCopyName(std::string_view fileName)
{
    return std::string(fileName) + std::string(kSealboxExtension);
}

std::string restoredCopyName(std::string_view copyName)
{
    if (hasSealboxExtension(copyName)) copyName.remove_suffix(kSealboxExtension.size());
    return std::string(copyName);
}

std::string shownName(std::string_view fileName)
{
    return text::readableText(fileName, kShownNameBytes);
}

} // namespace mkw::addin
