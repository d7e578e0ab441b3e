#pragma once
// The named values in which a document file keeps its marking, read from the file's own bytes: the document variables
// of a word-processor document, the custom document properties of a workbook or a presentation. Both the package
// formats (.docx, .xlsx, .pptx) and the binary ones (.doc, .xls, .ppt) are read; which one a file is, its content
// tells, not its name, as the hosts see it. A file is only parsed, within limits, never run or rendered.
//
// A file that is not a document of the kind asked for, is damaged, encrypted or beyond the limits gives no values
// and says so; a document that keeps no values is read and gives none.

#include "sim/named_values.hpp"

#include <filesystem>
#include <string_view>

namespace mkw::sim {

struct DocumentValues {
    ReadStatus status = ReadStatus::cannotOpen;
    NamedValues values; // in the order the file holds them; empty unless status is read
};

DocumentValues readDocumentValues(const std::filesystem::path& file, DocumentKind kind);
DocumentValues readDocumentValues(std::string_view bytes, DocumentKind kind);

} // namespace mkw::sim
