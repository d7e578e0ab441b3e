#pragma once
// The marking line in the metadata text of PDF files: read from any PDF (attachments too), written into the PDFs
// the exports make.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mkw::addin {

// A PDF whose metadata cannot be read or rewritten, or a line that cannot be written.
class PdfMetadataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value of the line named `name` in the metadata text of the PDF file: UTF-8 as written, other bytes read as
// Windows-1252. Empty when the file is missing or is no regular file, cannot be loaded (not a PDF, damaged beyond
// repair, needs a password, beyond the limits of pdf/limited_pdf.hpp), has no metadata stream, or no line has the
// name. Never raises.
std::string getPDFMetadataValue(const std::string& name, const std::string& fileName);

// The same over the bytes of a PDF held in memory.
std::string getPDFMetadataValueFromBytes(const std::string& name, std::string_view pdf);

// Writes the line name=value into the PDF's metadata text (an empty value removes the line) and stores the text,
// uncompressed, as the PDF's new metadata stream. The file is rewritten through a temporary file in its folder, so a
// failure leaves it as it was. Raises PdfMetadataError when the PDF cannot be loaded or written (within the limits of
// pdf/limited_pdf.hpp), and when the name or the value would not make one readable line (an empty name, a name with
// "=", a line break in either).
void setPDFMetadataValue(const std::filesystem::path& file, const std::string& name, const std::string& value);

} // namespace mkw::addin
