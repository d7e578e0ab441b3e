#include "addin/sealbox/sealbox_names.hpp"

#include "text/ascii_case.hpp"

namespace mkw::addin {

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

} // namespace mkw::addin
