#include "addin/pdf/pdf_metadata.hpp"

#include "addin/pdf/metadata_lines.hpp"

#include "json/file_writer.hpp"
#include "json/text_decoding.hpp"
#include <exception>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace mkw::addin {

namespace {

// Collects a stream's decoded bytes up to the cap; beyond it the stream is unreadable.
class CappedText final : public Pipeline {
public:
    CappedText() : Pipeline("metadata text", nullptr) {}
    void write(const unsigned char* data, size_t len) override
    {
        if (len > kMaxPdfMetadataText - text.size()) throw PdfMetadataError("the metadata text is too large");
        text.append(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}
    std::string text;
};

// The text of the stream the catalog's /Metadata refers to; empty when there is none. Raises when the stream
// cannot be decoded.
std::string metadataText(QPDF& pdf)
{
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (!metadata.isStream()) return {};
    CappedText text;
    bool filtered = false;
    if (!metadata.pipeStreamData(&text, &filtered, 0, qpdf_dl_generalized, true)) {
        throw PdfMetadataError("the metadata stream cannot be decoded");
    }
    return std::move(text.text);
}

std::string valueFrom(QPDF& pdf, const std::string& name)
{
    return json::decode_text_file(metadataLineValue(splitMetadataLines(metadataText(pdf)), name));
}

QPDF& quiet(QPDF& pdf)
{
    pdf.setSuppressWarnings(true);
    return pdf;
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::string getPDFMetadataValue(const std::string& name, const std::string& fileName)
{
    try {
        if (fileName.empty()) return {};
        return getPDFMetadataValueFromBytes(name, json::read_limited_file(fileName, kMaxPdfFileBytes));
    } catch (...) {
        return {};
    }
}

std::string getPDFMetadataValueFromBytes(const std::string& name, std::string_view bytes)
{
    try {
        QPDF pdf;
        quiet(pdf).processMemoryFile("PDF in memory", bytes.data(), bytes.size());
        return valueFrom(pdf, name);
    } catch (...) {
        return {};
    }
}

void setPDFMetadataValue(const std::filesystem::path& file, const std::string& name, const std::string& value)
{
    if (name.empty() || name.find('=') != std::string::npos || hasLineBreak(name)) {
        throw PdfMetadataError("\"" + name + "\" cannot name a line of the PDF's metadata");
    }
    if (hasLineBreak(value)) {
        throw PdfMetadataError("a value with a line break cannot be written as one line of the PDF's metadata");
    }
    std::string written;
    try {
        const std::string bytes = json::read_limited_file(file, kMaxPdfFileBytes);
        QPDF pdf;
        quiet(pdf).processMemoryFile(file.string().c_str(), bytes.data(), bytes.size());
        std::vector<std::string> lines = splitMetadataLines(metadataText(pdf));
        setMetadataLineValue(lines, name, value);

        QPDFObjectHandle metadata = pdf.newStream(joinMetadataLines(lines));
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        pdf.getRoot().replaceKey("/Metadata", metadata);

        // Every other stream is written as it was read; the new metadata stream stays uncompressed.
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        written.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const PdfMetadataError& e) {
        throw PdfMetadataError("the metadata of " + file.string() + " cannot be rewritten: " + e.what());
    } catch (const std::exception& e) {
        throw PdfMetadataError("the PDF " + file.string() + " cannot be loaded or written: " + e.what());
    }
    try {
        json::write_file_atomically(file, written);
    } catch (const std::exception& e) {
        throw PdfMetadataError("the PDF " + file.string() + " cannot be written: " + e.what());
    }
}

} // namespace mkw::addin
