#pragma once
// File names of the exported PDFs.

#include <string>

namespace mkw::addin {

// The file name with its extension (the text from the last "." after the last path delimiter) replaced by ".pdf",
// or with ".pdf" appended when it has none.
std::string changeFileExtToPdf(const std::string& fileName);

// s with every character that a file name may not contain on the office hosts' platform (codes 0 to 31 and
// " * / : < > ? \ |) replaced by c; all other characters stay.
std::string replaceInvalidFileNameChars(const std::string& s, char c);

} // namespace mkw::addin
