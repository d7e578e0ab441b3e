#pragma once
// The rich-text marking as a small document model (paragraphs with alignment, runs with font, size, colour and
// styles) and its RTF form. The model follows a rich-text control that only ever appends at its end.

#include "addin/marking/classification_format.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::addin {

struct TCharFormat {
    std::string font = "Tahoma";
    std::int32_t size = 8; // points
    TColor color = 0;
    TFontStyles style;
    bool operator==(const TCharFormat&) const = default;
};

struct TRichRun {
    std::string text; // UTF-8, never holds a line break
    TCharFormat format;
};

struct TRichParagraph {
    TAlignment alignment = TAlignment::taLeftJustify;
    std::vector<TRichRun> runs;
};

class TRichDocument {
public:
    TRichDocument();

    // Back to one empty left-aligned paragraph; the current character attributes stay.
    void clear();

    // Character attributes for the text inserted next. An empty font name or a size below 1 keeps the current one.
    void setColor(TColor color) { current_.color = color; }
    void setFontName(std::string_view font);
    void setStyle(TFontStyles style) { current_.style = style; }
    void setSize(std::int32_t points);
    // Changes the paragraph that holds the insertion point, the last one.
    void setAlignment(TAlignment alignment) { paragraphs_.back().alignment = alignment; }

    // Appends text. CR, LF and CR LF each end the current paragraph; the next one takes over its alignment.
    void insert(std::string_view text);

    // The text as the control gives it: paragraphs joined by CR LF.
    std::string plainText() const;
    bool empty() const;

    const std::vector<TRichParagraph>& paragraphs() const { return paragraphs_; }
    const TCharFormat& currentFormat() const { return current_; }

private:
    void appendRun(std::string_view text);

    std::vector<TRichParagraph> paragraphs_;
    TCharFormat current_;
};

// The document as one RTF text: font and colour tables, one \pard per paragraph with its alignment, runs with
// their attributes; backslash and braces escaped, characters beyond ASCII as \uN? escapes.
std::string toRtf(const TRichDocument& document);

} // namespace mkw::addin
