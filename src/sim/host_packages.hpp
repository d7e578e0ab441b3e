#pragma once
// The packages the simulated hosts save a document as (.docx, .xlsx, .pptx): real, minimal packages that other office
// programs open, holding the document's content as the simulation keeps it and its marking where the hosts keep it.
//   word processor: the main text, every section's headers and footers (text and character format), and the document
//                   variables in the settings part;
//   spreadsheet:    the worksheets with the centre sections of their headers and footers, and the custom properties;
//   presentation:   the slides with their shapes (position, size, name, text) and tags, and the custom properties.

#include "sim/ooxml_writer.hpp"

#include <vector>

namespace mkw::sim {

namespace word {
class Document;
}
namespace excel {
class Workbook;
}
namespace powerpoint {
class Presentation;
}

std::vector<PackagePart> wordDocumentPackage(word::Document& document);
std::vector<PackagePart> workbookPackage(excel::Workbook& workbook);
std::vector<PackagePart> presentationPackage(powerpoint::Presentation& presentation);

} // namespace mkw::sim
