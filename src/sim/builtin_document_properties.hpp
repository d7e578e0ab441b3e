#pragma once

#include "sim/document_properties.hpp"

#include <memory>

namespace mkw::sim {

// The built-in property set that a new word-processor document or workbook carries, in index order, all empty:
// Title (1), Subject (2), Author (3), Keywords (4), Comments (5), ..., LastAuthor (7), ..., Category (18),
// Format (19), Manager (20), Company (21), ...
std::shared_ptr<DocumentProperties> newBuiltInDocumentProperties();

} // namespace mkw::sim
