#pragma once
// The simulated hosts' fixed-format export: a small, valid PDF of the document, written with the PDF library.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mkw::sim {

struct SimulatedPdf {
    std::string creator; // the host's name, as the Info dictionary's /Creator and the XMP's CreatorTool
    // The text, one line each (UTF-8; shown in the font's standard encoding, and broken where wider than the page),
    // 50 printed lines a page.
    std::vector<std::string> lines;
    // Document properties by their built-in names (Title, Subject, Author, Keywords, Category, Comments, LastAuthor,
    // Manager, Company), each in the document information, the first four in the XMP packet too; empty when the export
    // does not include them. Other names are left out.
    std::vector<std::pair<std::string, std::string>> properties;
};

// Writes a PDF of the lines with an XMP metadata packet, as an office host's export does. An existing file is
// replaced, once the new one is written whole.
// Raises std::runtime_error when the file cannot be written.
void writeSimulatedPdf(const std::filesystem::path& file, const SimulatedPdf& pdf);

// The XMP packet of such a PDF: its properties XML-escaped, lines ended by a line feed.
std::string simulatedXmpPacket(const SimulatedPdf& pdf);

// The text of a PDF's metadata stream as it is stored (decoded when compressed), for inspecting exported files; empty
// when it has none. Raises json::FileError when the file cannot be read (readFileBytes), and std::runtime_error
// ("cannot read FILE: REASON") when it cannot be read as a PDF or is beyond the limits of pdf/limited_pdf.hpp (its
// metadata text decodes to more than 8 MiB, say).
std::string simulatedPdfMetadata(const std::filesystem::path& file);

} // namespace mkw::sim
