/*
 * Reads and writes one named line in a PDF's metadata stream using qpdf, through pdf::LimitedPdf,
 * which loads the document and yields its metadata text. Both readers turn every failure into an
 * empty value. The writer checks the line, builds a new uncompressed metadata stream from the
 * edited lines, and renders the whole PDF into memory. Only then does it replace the file, and it
 * wraps every failure in PdfMetadataError.
 */
#include "addin/pdf/pdf_metadata.hpp"

#include "addin/pdf/metadata_lines.hpp"
#include "pdf/limited_pdf.hpp"

#include "json/file_writer.hpp"
#include "json/text_decoding.hpp"
#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace mkw::addin {

namespace {

std::string valueFrom(pdf::LimitedPdf& document, const std::string& name)
{
    return json::decode_text_file(metadataLineValue(splitMetadataLines(document.metadataText()), name));
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::string getPDFMetadataValue(const std::string& name, const std::string& fileName)
{
    try {
        // What is no regular file is refused by the limited PDF before the library opens it.
        if (fileName.empty()) return {};
        pdf::LimitedPdf document{std::filesystem::path(fileName)};
        return valueFrom(document, name);
    } catch (...) {
        return {};
    }
}

std::string getPDFMetadataValueFromBytes(const std::string& name, std::string_view bytes)
{
    try {
        pdf::LimitedPdf document(bytes, "PDF in memory");
        return valueFrom(document, name);
    } catch (...) {
        return {};
    }
}

void setPDFMetadataValue(const std::filesystem::path& file, const std::string& name, const std::string& value)
{
    // An empty name, or one with "=" or a line break, would split differently when read back, so
    // the written line could never be found again.
    if (name.empty() || name.find('=') != std::string::npos || hasLineBreak(name)) {
        throw PdfMetadataError("\"" + name + "\" cannot name a line of the PDF's metadata");
    }
    if (hasLineBreak(value)) {
        throw PdfMetadataError("a value with a line break cannot be written as one line of the PDF's metadata");
    }
    std::string written;
    try {
        pdf::LimitedPdf document(file);
        QPDF& pdf = document.document();
        std::vector<std::string> lines = splitMetadataLines(document.metadataText());
        setMetadataLineValue(lines, name, value);

        // A new stream replaces the catalog's /Metadata entry. The old stream is no longer
        // referenced from the catalog rather than edited in place.
        QPDFObjectHandle metadata = pdf.newStream(joinMetadataLines(lines));
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        pdf.getRoot().replaceKey("/Metadata", metadata);

        // Every other stream is written as it was read; the new metadata stream stays uncompressed.
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setStreamDataMode(qpdf_s_preserve);
        // Writing runs inside withinLimits, so the limits of the limited PDF apply to the output
        // as well as to loading.
        document.withinLimits([&] { writer.write(); });
        const auto buffer = writer.getBufferSharedPointer();
        written.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const PdfMetadataError& e) {
        throw PdfMetadataError("the metadata of " + file.string() + " cannot be rewritten: " + e.what());
    } catch (const std::exception& e) {
        throw PdfMetadataError("the PDF " + file.string() + " cannot be loaded or written: " + e.what());
    }
    // The file is touched only after the whole PDF was built in memory, so a load or render
    // failure leaves it unchanged.
    try {
        json::write_file_atomically(file, written);
    } catch (const std::exception& e) {
        throw PdfMetadataError("the PDF " + file.string() + " cannot be written: " + e.what());
    }
}

} // namespace mkw::addin
