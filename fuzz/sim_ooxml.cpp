// Document packages and their property parts are outside input: an attachment someone sent.
#include "sim/ooxml_package.hpp"
#include "sim/ooxml_properties.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void readParts(const std::string& xml)
{
    // Each reader has its own try, so an OoxmlError from the first still lets the second run over
    // the same text.
    try {
        mkw::sim::readDocumentVariables(xml);
    } catch (const mkw::sim::OoxmlError&) {
    }
    try {
        mkw::sim::readCustomProperties(xml);
    } catch (const mkw::sim::OoxmlError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The raw bytes are also read directly as a property part, not only as a package.
    readParts(bytes);
    try {
        const auto package = mkw::sim::OoxmlPackage::fromBytes(bytes);
        // Only these two parts are read from a package; a part the package lacks gives nothing and
        // is skipped.
        for (const char* name : {"word/settings.xml", "docProps/custom.xml"})
            if (auto part = package.part(name)) readParts(*part);
    } catch (const mkw::sim::OoxmlError&) {
    }
    return 0;
}
