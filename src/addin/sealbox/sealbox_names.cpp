#include "addin/sealbox/sealbox_names.hpp"

#include "text/ascii_case.hpp"

namespace mkw::addin {

bool hasSealboxExtension(std::string_view fileName)
{
    return fileName.size() >= kSealboxExtension.size() &&
           text::equalsIgnoringAsciiCase(fileName.substr(fileName.size() - kSealboxExtension.size()),
                                         kSealboxExtension);
}

std::string withoutSealboxExtension(std::string_view fileName)
{
    while (hasSealboxExtension(fileName))
        fileName.remove_suffix(kSealboxExtension.size());
    return std::string(fileName);
}

} // namespace mkw::addin
