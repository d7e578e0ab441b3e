#pragma once
// Reads rich-text (RTF) files as the simulated word processor inserts them: font and colour tables, paragraphs with
// their alignment, and runs with font, size, colour, bold, italic, underline and strike-through. A field shows its
// result, as the word processor does. Other destinations (style sheets, document information, pictures, field
// instructions, ignorable groups) are skipped. Whatever the input, the reader never reads outside it; input that is
// not a well-formed RTF text raises RtfError.

#include "sim/rich_text.hpp"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace mkw::sim {

class RtfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The paragraphs of the document, at least one. The text after the last \par is the last paragraph, even when empty.
std::vector<RichParagraph> readRtf(std::string_view rtf);

} // namespace mkw::sim
