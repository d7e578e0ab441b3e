#include "sim/pdf_render.hpp"

#include "pdf/limited_pdf.hpp"
#include "sim/file_registry.hpp"
#include "sim/pdf_printed_lines.hpp"
#include "sim/xml_text.hpp"

#include "json/file_writer.hpp"
#include <algorithm>
#include <array>
#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace mkw::sim {

namespace {

// How the XMP packet shows a property: not at all, as a language alternative of the Dublin Core, or as plain text.
enum class XmpForm { none, alternative, text };

struct InfoKey {
    const char* property;
    const char* infoKey;
    const char* xmpElement;
    XmpForm xmpForm;
};

// The document information keys of the properties an export includes: the four of the PDF format, then the others
// the properties dialog sets (Format excepted), under keys of their own names as readers list them.
constexpr std::array<InfoKey, 9> kInfoKeys{{
    {"Title", "/Title", "dc:title", XmpForm::alternative},
    {"Subject", "/Subject", "dc:description", XmpForm::alternative},
    {"Author", "/Author", "dc:creator", XmpForm::alternative},
    {"Keywords", "/Keywords", "pdf:Keywords", XmpForm::text},
    {"Category", "/Category", nullptr, XmpForm::none},
    {"Comments", "/Comments", nullptr, XmpForm::none},
    {"LastAuthor", "/LastAuthor", nullptr, XmpForm::none},
    {"Manager", "/Manager", nullptr, XmpForm::none},
    {"Company", "/Company", nullptr, XmpForm::none},
}};

const InfoKey* infoKeyFor(const std::string& property)
{
    for (const InfoKey& key : kInfoKeys)
        if (property == key.property) return &key;
    return nullptr;
}

// A line of bytes in the font's encoding as a hexadecimal PDF string.
std::string hexString(const std::string& winAnsi)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "<";
    for (const char c : winAnsi) {
        const auto byte = static_cast<unsigned char>(c);
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out + ">";
}

// The text runs from the left margin to the right one of an A4 page, 72 points each, in 12-point type: 451 points,
// in thousandths of the font size.
constexpr unsigned kLineWidth = (595 - 2 * 72) * 1000 / 12;

// Lines of 14 points from the top margin down to the bottom one of an A4 page.
constexpr std::size_t kLinesPerPage = 50;

// The page showing lines [first, first + count).
std::string pageContent(const std::vector<std::string>& lines, std::size_t first, std::size_t count)
{
    std::string content = "BT /F1 12 Tf 14 TL 72 760 Td\n";
    for (std::size_t i = first; i < first + count; ++i)
        content += hexString(lines[i]) + " Tj T*\n";
    return content + "ET\n";
}

} // namespace

std::string simulatedXmpPacket(const SimulatedPdf& pdf)
{
    std::string xmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                      "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
                      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                      "<pdf:Producer>Markwarden simulated office</pdf:Producer>\n";
    xmp += "<xmp:CreatorTool>" + xmlText(pdf.creator) + "</xmp:CreatorTool>\n";
    for (const auto& [name, value] : pdf.properties) {
        const InfoKey* key = infoKeyFor(name);
        if (key == nullptr || key->xmpForm == XmpForm::none) continue;
        const std::string element = key->xmpElement;
        if (key->xmpForm == XmpForm::text) {
            xmp += "<" + element + ">" + xmlText(value) + "</" + element + ">\n";
        } else {
            xmp += "<" + element + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlText(value) +
                   "</rdf:li></rdf:Alt></" + element + ">\n";
        }
    }
    xmp += "</rdf:Description>\n"
           "</rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"w\"?>\n";
    return xmp;
}

void writeSimulatedPdf(const std::filesystem::path& file, const SimulatedPdf& pdf)
{
    try {
        QPDF doc;
        doc.setSuppressWarnings(true);
        doc.emptyPDF();

        QPDFObjectHandle font = doc.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", QPDFObjectHandle::newDictionary({{"/F1", font}}));
        std::vector<std::string> printed;
        for (const std::string& line : pdf.lines)
            printed.push_back(winAnsiLine(line));
        const std::vector<std::string> lines = wrappedLines(printed, kLineWidth);
        std::size_t first = 0;
        do { // one page at least, however few lines
            const std::size_t count = std::min(kLinesPerPage, lines.size() - first);
            QPDFObjectHandle page =
                doc.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>"));
            page.replaceKey("/Resources", resources);
            page.replaceKey("/Contents", doc.newStream(pageContent(lines, first, count)));
            QPDFPageDocumentHelper(doc).addPage(page, false);
            first += count;
        } while (first < lines.size());

        QPDFObjectHandle metadata = doc.newStream(simulatedXmpPacket(pdf));
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        doc.getRoot().replaceKey("/Metadata", metadata);

        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString("Markwarden simulated office"));
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(pdf.creator));
        for (const auto& [name, value] : pdf.properties)
            if (const InfoKey* key = infoKeyFor(name))
                info.replaceKey(key->infoKey, QPDFObjectHandle::newUnicodeString(value));
        doc.getTrailer().replaceKey("/Info", doc.makeIndirectObject(info));

        // Written whole before it takes the file's place: a host killed meanwhile leaves no partial PDF there.
        QPDFWriter writer(doc);
        writer.setOutputMemory();
        writer.setStaticID(true);
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        json::write_file_atomically(
            file, std::string_view(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()));
    } catch (const std::exception& e) {
        throw std::runtime_error("the document could not be exported to " + file.string() + ": " + e.what());
    }
}

std::string simulatedPdfMetadata(const std::filesystem::path& file)
{
    const std::string bytes = readFileBytes(file);
    try {
        pdf::LimitedPdf document(bytes, file.string());
        return document.metadataText();
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot read " + file.string() + ": " + e.what());
    }
}

} // namespace mkw::sim
