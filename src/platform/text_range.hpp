#pragma once
// A range of text in a presentation host's shape: its text, appending, sub-ranges by character position, and
// the character and paragraph formatting that markings set.

#include <cstdint>
#include <memory>
#include <string>

namespace mkw::platform {

enum class PpParagraphAlignment : int { ppAlignLeft = 1, ppAlignCenter = 2, ppAlignRight = 3 };

class TextRange {
public:
    virtual ~TextRange() = default;

    // The text, UTF-8; paragraphs are separated by a carriage return.
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    // Appends text at the end of the range.
    virtual void InsertAfter(const std::string& text) = 0;
    // The characters from `start` (counted from 1) on, `length` of them; characters are UTF-16 code units.
    virtual std::unique_ptr<TextRange> Characters(long start, long length) = 0;

    // Font of the range. The colour is a reference with red in the low byte; the styles take 1 (on) or 0 (off).
    virtual void SetFontColorRGB(std::uint32_t rgb) = 0;
    virtual void SetFontName(const std::string& name) = 0;
    virtual void SetFontSize(double points) = 0;
    virtual void SetFontBold(int state) = 0;
    virtual void SetFontItalic(int state) = 0;
    virtual void SetFontUnderline(int state) = 0;
    // Alignment of the paragraphs the range touches.
    virtual void SetParagraphAlignment(PpParagraphAlignment alignment) = 0;
};

} // namespace mkw::platform
