#pragma once
// The text of a simulated text frame: UTF-16 code units, each with its character formatting, and the alignment of
// the paragraph it belongs to. Ranges over it work as the presentation host's text ranges do.

#include "platform/text_range.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mkw::sim::powerpoint {

using platform::PpParagraphAlignment;

struct CharFormat {
    std::string font = "Calibri";
    double size = 18;
    std::uint32_t color = 0; // red in the low byte
    int bold = 0;
    int italic = 0;
    int underline = 0;
    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

// Characters of equal formatting in one paragraph alignment.
struct TextRun {
    std::string text; // UTF-8
    CharFormat format;
    PpParagraphAlignment alignment = PpParagraphAlignment::ppAlignLeft;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The text of one frame. Paragraphs end at a carriage return; the alignment is kept per paragraph.
class TextStore {
public:
    std::string text() const;
    std::vector<TextRun> runs() const;
    std::size_t size() const { return units_.size(); }

    // Text inserted takes the formatting of the character before it (of the first character at the start, of the
    // defaults in an empty frame).
    void insert(std::size_t at, const std::string& text);
    // Replaces the whole text by these runs, as a file holds them, in time linear in their length; each paragraph
    // takes the alignment of its first run.
    void assign(const std::vector<TextRun>& runs);
    void erase(std::size_t from, std::size_t count);
    void clear() { erase(0, units_.size()); }
    std::string slice(std::size_t from, std::size_t count) const;

    template <class Change> void format(std::size_t from, std::size_t count, const Change& change)
    {
        for (std::size_t i = from; i < from + count && i < formats_.size(); ++i)
            change(formats_[i]);
    }
    // Aligns every paragraph that the characters touch (a paragraph whose end mark is among them included).
    void align(std::size_t from, std::size_t count, PpParagraphAlignment alignment);

private:
    // After an edit, every paragraph takes the alignment of its first character.
    void normaliseParagraphs();

    std::u16string units_;
    std::vector<CharFormat> formats_;
    std::vector<PpParagraphAlignment> alignments_;
};

// A range of a frame's text. The frame's whole range follows the text as it grows; a sub-range keeps its start and
// grows only by what is inserted after it. Positions beyond the text are clamped to it.
class TextRange : public platform::TextRange {
public:
    // The whole text of the store.
    explicit TextRange(std::shared_ptr<TextStore> store);
    // `length` characters from `start` (counted from 0).
    TextRange(std::shared_ptr<TextStore> store, std::size_t start, std::size_t length);

    std::string Text() const override;
    void SetText(const std::string& text) override;
    void InsertAfter(const std::string& text) override;
    std::unique_ptr<platform::TextRange> Characters(long start, long length) override;
    void SetFontColorRGB(std::uint32_t rgb) override;
    void SetFontName(const std::string& name) override;
    void SetFontSize(double points) override;
    void SetFontBold(int state) override;
    void SetFontItalic(int state) override;
    void SetFontUnderline(int state) override;
    void SetParagraphAlignment(PpParagraphAlignment alignment) override;

private:
    std::size_t start() const;
    std::size_t length() const;

    std::shared_ptr<TextStore> store_;
    bool whole_;
    std::size_t start_ = 0;
    std::size_t length_ = 0;
};

// "left", "center" or "right".
const char* alignmentName(PpParagraphAlignment alignment);

} // namespace mkw::sim::powerpoint
