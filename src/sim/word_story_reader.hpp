#pragma once
// Reading the WordprocessingML of one story of a document package (the body of a w:document, a w:hdr or a w:ftr), as
// word_story_xml.hpp writes it and as other programs write the same: paragraphs with their alignment, runs with
// their character format (font, size, colour, bold, italic, underline, strike), tabs and line breaks, and content
// controls (w:sdt, run-level or block-level) with their tag, title, type and locks. The body's section properties
// say which header and footer parts each section refers to. Styles, tables' layout, pictures and fields are not
// kept: their text is, paragraph by paragraph. Both the transitional and the strict namespaces are understood.
//
// A part is outside input, parsed as a stream within the limits of xml_part_parser.hpp; what it holds costs memory
// and time in proportion to its size.

#include "sim/word_story.hpp"
#include "sim/xml_part_parser.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace mkw::sim::word {

// The header or footer parts one section refers to, by relationship identifier, for wdHeaderFooterIndex 1 to 3.
struct SectionReferences {
    std::array<std::optional<std::string>, 3> headers;
    std::array<std::optional<std::string>, 3> footers;
};

class StoryReader final : public XmlPartHandler {
public:
    // The part's root element: "document", "hdr" or "ftr"; the controls the document may still hold, which the story's
    // take from.
    StoryReader(std::string root, std::size_t& controlsLeft) : root_(std::move(root)), controlsLeft_(controlsLeft) {}

    bool startElement(int depth, const XmlElement& element) override;
    void endElement(int depth) override;
    void characters(std::string_view text) override;

    // Once the part parsed: the story as read. A paragraph that only carries a section's properties ends that section
    // and is not part of the text.
    void fill(Story& story);
    // The sections of a body, in order: one for each w:sectPr.
    const std::vector<SectionReferences>& sections() const { return sections_; }
    // Whether the part was refused for holding more sections or controls than PackageLimits allows.
    bool tooLarge() const { return tooLarge_; }

private:
    enum class Node {
        other,
        ignored, // a paragraph within a paragraph (a text box's), with all it holds
        body,
        paragraph,
        paragraphProperties,
        run,
        runProperties,
        text,
        control,
        controlProperties,
        sectionProperties,
    };

    Node nodeFor(int depth, const XmlElement& element) const;
    void startRunProperty(const XmlElement& element);
    void startControlProperty(const XmlElement& element);
    void startSectionReference(const XmlElement& element);
    void append(std::string_view text);
    void endParagraph();
    bool inside(Node node) const;

    std::string root_;
    std::size_t& controlsLeft_;
    const char* ns_ = nullptr;              // the vocabulary the root element chose
    const char* relationshipsNs_ = nullptr; // and the relationship identifiers' namespace that goes with it
    std::vector<Node> open_;                // the node of each element open, by depth
    std::vector<RichParagraph> paragraphs_;
    RichParagraph paragraph_;
    bool breaksSection_ = false; // the paragraph carries section properties
    CharFormat format_;
    int position_ = 0; // the cells read so far: characters and paragraph marks
    std::vector<ControlState> controls_;
    std::vector<std::size_t> openControls_; // indexes into controls_
    std::vector<SectionReferences> sections_;
    bool tooLarge_ = false;
};

} // namespace mkw::sim::word
