#pragma once
// One story of a simulated word-processor document (its main text, or one header or footer): characters with their
// format, paragraph marks with their alignment, content controls over spans of it, and the live spans of the ranges
// and selections handed out, which follow every edit as the host's ranges do.

#include "sim/rich_text.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mkw::sim::word {

// What every story of one document shares: its protection (wdNoProtection, -1, or a protection type).
struct DocumentState {
    int protection = -1;
};

// One character of a story, in five bytes: a story holds one per character of a mail body, which may be long.
class Cell {
public:
    // A code point past U+10FFFF is stored as U+FFFD.
    Cell(char32_t ch = '\r', std::uint16_t format = 0, std::uint8_t alignment = 0)
    {
        const std::uint32_t code = (ch > 0x10FFFF ? 0xFFFD : ch) | static_cast<std::uint32_t>(alignment & 3) << 21;
        bytes_[0] = static_cast<std::uint8_t>(code);
        bytes_[1] = static_cast<std::uint8_t>(code >> 8);
        bytes_[2] = static_cast<std::uint8_t>(code >> 16);
        bytes_[3] = static_cast<std::uint8_t>(format);
        bytes_[4] = static_cast<std::uint8_t>(format >> 8);
    }
    char32_t ch() const { return code() & 0x1FFFFF; }
    std::uint16_t format() const { return static_cast<std::uint16_t>(bytes_[3] | bytes_[4] << 8); }
    // Of the paragraph a mark closes; unused on other characters.
    std::uint8_t alignment() const { return static_cast<std::uint8_t>(code() >> 21); }
    void setAlignment(std::uint8_t alignment) { *this = Cell(ch(), format(), alignment); }

private:
    std::uint32_t code() const { return bytes_[0] | bytes_[1] << 8 | static_cast<std::uint32_t>(bytes_[2]) << 16; }
    // The code point in 21 bits and the alignment in the 2 above them, then the index into the story's format table.
    std::uint8_t bytes_[5];
};

struct ControlState {
    int start = 0; // the control's content, [start, end)
    int end = 0;
    int type = 0;
    std::string tag;
    std::string title;
    bool lockControl = false;
    bool lockContents = false;
    bool removed = false;
};

// A span that follows edits. A span taken from a content control edits inside that control.
struct Span {
    int start = 0;
    int end = 0;
    std::weak_ptr<ControlState> control;
};

struct ParagraphSpan {
    int start = 0;
    int end = 0; // just after the paragraph mark
};

class Story {
public:
    explicit Story(std::shared_ptr<DocumentState> document);

    int length() const { return static_cast<int>(cells_.size()); }
    // What the stories of its document share.
    const std::shared_ptr<DocumentState>& document() const { return document_; }
    // Counts the edits of the story's characters and controls, so that a collection handed out can tell whether what
    // it listed still stands.
    std::uint64_t edits() const { return edits_; }
    std::string text(int start, int end) const;
    std::string text() const { return text(0, length()); }

    // A span over [start, end) that follows edits from now on.
    std::shared_ptr<Span> track(int start, int end, std::shared_ptr<ControlState> control = nullptr);

    // Replaces the span by the cells (inserted whole) and makes the span hold them. The story's final paragraph mark
    // is never replaced. Raises ComError, changing nothing, when a lock or the protection forbids the edit.
    void replace(Span& span, const std::vector<Cell>& cells);
    // Range.Delete: deleting the last paragraph of the story removes the mark before it instead of the final mark.
    void erase(Span& span);

    // Cells for text typed at a position (the format of the character before it) and for a rich-text file.
    std::vector<Cell> plainCells(int position, std::u32string_view text);
    std::vector<Cell> richCells(const std::vector<RichParagraph>& paragraphs);
    // Replace the whole story: by these paragraphs, or by text in the default format whose line breaks (CR LF, CR,
    // LF) each end a paragraph.
    void setRich(const std::vector<RichParagraph>& paragraphs);
    void setText(std::string_view text);
    // Replace the whole story by these paragraphs and these content controls over the cells they make, as a file
    // holds them: each control clamped to the story, the mark that closes its last paragraph put outside its content
    // as addControl puts it, in time linear in the story and the controls.
    void setRich(const std::vector<RichParagraph>& paragraphs, std::vector<ControlState> controls);

    // The paragraphs that [start, end) touches; an empty span touches the paragraph it stands in.
    std::vector<ParagraphSpan> paragraphs(int start, int end) const;
    std::vector<ParagraphSpan> allParagraphs() const { return paragraphs(0, length()); }
    void setAlignment(int start, int end, int alignment);
    int alignment(int start, int end) const;

    // Content controls in story order; the control whose content holds [start, end], innermost.
    const std::vector<std::shared_ptr<ControlState>>& controls() const { return controls_; }
    std::shared_ptr<ControlState> addControl(int type, int start, int end);

    // The story's paragraphs as formatted runs, and one readable line per paragraph with its controls marked.
    std::vector<RichParagraph> rich() const;
    std::string dump() const;

    const CharFormat& format(std::uint16_t index) const { return formats_[index]; }
    const Cell& cell(int position) const { return cells_[static_cast<std::size_t>(position)]; }

private:
    struct FormatHash {
        std::size_t operator()(const CharFormat& format) const;
    };

    // Room for edits beside n cells, so that a marking inserted into a long text does not copy the whole story.
    static std::size_t withHeadroom(std::size_t n) { return n + n / 16 + 256; }
    void appendRichCells(std::vector<Cell>& out, const std::vector<RichParagraph>& paragraphs);
    std::uint16_t intern(const CharFormat& format);
    void checkEditable() const;
    void replaceAll(std::vector<Cell> cells);
    // Called where the content has just been given its end: by a new control, or by text inserted at its end.
    void keepLastMarkOutside(ControlState& control) const;
    void sortControls();

    std::shared_ptr<DocumentState> document_;
    std::vector<Cell> cells_;
    std::vector<CharFormat> formats_;
    std::unordered_map<CharFormat, std::uint16_t, FormatHash> formatIndex_; // the index of each format in formats_
    std::vector<std::shared_ptr<ControlState>> controls_;
    std::vector<std::weak_ptr<Span>> spans_;
    std::uint64_t edits_ = 0;
};

// Range.Collapse and Selection.Collapse: to the span's start, or to its end but never past the final paragraph mark.
void collapse(const Story& story, Span& span, int direction);

// A refusal of the host, raised as the automation error it would give.
[[noreturn]] void refuse(const std::string& message);

} // namespace mkw::sim::word
