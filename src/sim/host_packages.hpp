#pragma once
// The packages the simulated hosts save a document as (.docx, .xlsx, .pptx): real, minimal packages that other office
// programs open, holding the document's content as the simulation keeps it and its marking where the hosts keep it,
// so that a host opens them again as they were saved (package_readers.hpp).
//   word processor: the main text, every section's headers and footers (text and character format) with their content
//                   controls (word_story_xml.hpp), the document variables in the settings part, and the built-in
//                   properties a package keeps (ooxml_properties.hpp);
//   spreadsheet:    the worksheets and chart sheets with the centre sections of their headers and footers, and the
//                   custom and the built-in properties;
//   presentation:   the slides with their shapes (position, size, name, text) and tags, the notes and handout masters
//                   with their headers and footers, and the custom properties.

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
