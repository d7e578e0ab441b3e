// PDF files from outside (attachments): the marking line read from their metadata, and the line model on any text.
#include "addin/pdf/metadata_lines.hpp"
#include "addin/pdf/pdf_metadata.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)mkw::addin::getPDFMetadataValueFromBytes("xMarkingName", bytes);

    // Whatever the text, a value written into its lines reads back, and the lines survive a join and a split.
    auto lines = mkw::addin::splitMetadataLines(bytes);
    mkw::addin::setMetadataLineValue(lines, "xMarkingName", "{\"x-class\":\"R\"}");
    if (mkw::addin::metadataLineValue(lines, "XMARKINGNAME") != "{\"x-class\":\"R\"}") __builtin_trap();
    const std::string joined = mkw::addin::joinMetadataLines(lines);
    if (mkw::addin::splitMetadataLines(joined) != lines) __builtin_trap();
    return 0;
}
