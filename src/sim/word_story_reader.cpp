/*
 * Builds a story from the element, text and end events of a word-processing XML part. It keeps a
 * stack of the kind of each open element and gathers rich paragraphs, content controls and the
 * header and footer references of each section. Text positions are counted the way Story counts
 * cells: one per character, none for CR or LF, and one per kept paragraph mark. This lets the
 * control bounds recorded while reading line up with the story that fill builds. startElement
 * returns false for a root outside both vocabularies, and when the control or section limit is
 * reached.
 */
#include "sim/word_story_reader.hpp"

#include "platform/office/word.hpp"
#include "sim/package_readers.hpp"
#include "text/bounded_text.hpp"

#include <algorithm>
#include <charconv>

namespace mkw::sim::word {

namespace {

// The namespaces used by a document's elements and by its relationship id attributes; the root's
// namespace picks the pair.
struct Vocabulary {
    const char* main;
    const char* relationships;
};
// Transitional first, then strict.
constexpr std::array<Vocabulary, 2> kVocabularies{{
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main",
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", "http://purl.oclc.org/ooxml/officeDocument/relationships"},
}};

// Maps paragraph jc values to the story's alignment codes 0..3; an unlisted value leaves the
// paragraph's alignment as it was.
constexpr std::array<std::pair<std::string_view, int>, 6> kAlignments{
    {{"left", 0}, {"start", 0}, {"center", 1}, {"right", 2}, {"end", 2}, {"both", 3}}};
// A reference type's index here is its slot in a section's header or footer ids.
constexpr std::array<const char*, 3> kReferenceTypes{"default", "first", "even"};

// An on-off property: on unless its value says off.
bool isOn(const std::optional<std::string>& value)
{
    // A bare element such as <w:b/> has no value and so turns the property on.
    return !value || (*value != "0" && *value != "false" && *value != "off" && *value != "none");
}

// Accepts only a whole decimal int: "24" gives 24, while "24pt", an empty string or an
// out-of-range value give nothing.
std::optional<int> number(const std::optional<std::string>& value)
{
    int parsed = 0;
    if (!value) return std::nullopt;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), parsed);
    if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
    return parsed;
}

// "RRGGBB" as the story keeps a colour, red in the low byte; "auto" and anything else as the automatic colour.
std::uint32_t colour(const std::optional<std::string>& value)
{
    std::uint32_t rgb = 0;
    if (!value || value->size() != 6) return 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + 6, rgb, 16);
    if (error != std::errc() || end != value->data() + 6) return 0;
    // Reads the digits as 0xRRGGBB and swaps the outer bytes, so "FF8000" becomes 0x0080FF.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

} // namespace

bool StoryReader::inside(Node node) const
{
    // Searches the whole stack, so it tells whether any enclosing element is of that kind, not
    // just the parent.
    return std::find(open_.begin(), open_.end(), node) != open_.end();
}

// Everything under an ignored element is ignored, and a paragraph inside another is ignored with
// its content. A run inside a run is not a run. body counts only as the root's child, while sdt is
// a control at any depth.
StoryReader::Node StoryReader::nodeFor(int depth, const XmlElement& element) const
{
    const Node parent = open_.empty() ? Node::other : open_.back();
    if (parent == Node::ignored) return Node::ignored;
    if (depth == 1 || !element.inNamespace(ns_)) return Node::other;
    const std::string_view name = element.localName();
    if (name == "body" && depth == 2) return Node::body;
    if (name == "p") return inside(Node::paragraph) ? Node::ignored : Node::paragraph;
    if (name == "pPr" && parent == Node::paragraph) return Node::paragraphProperties;
    if (name == "r" && inside(Node::paragraph) && !inside(Node::run)) return Node::run;
    if (name == "rPr" && parent == Node::run) return Node::runProperties;
    if (name == "t" && parent == Node::run) return Node::text;
    if (name == "sdt") return Node::control;
    if (name == "sdtPr" && parent == Node::control) return Node::controlProperties;
    if (name == "sectPr" && (parent == Node::body || parent == Node::paragraphProperties))
        return Node::sectionProperties;
    return Node::other;
}

bool StoryReader::startElement(int depth, const XmlElement& element)
{
    if (depth == 1) {
        for (const Vocabulary& vocabulary : kVocabularies) {
            // The root must have the expected local name in one of the vocabularies, and that
            // namespace is then used for every later element and attribute.
            if (element.is(root_.c_str(), vocabulary.main)) {
                ns_ = vocabulary.main;
                relationshipsNs_ = vocabulary.relationships;
            }
        }
        if (!ns_) return false;
    }
    const Node parent = open_.empty() ? Node::other : open_.back();
    const Node node = nodeFor(depth, element);
    // Every element is pushed, ignored and unknown ones too, so endElement's pop always matches
    // its start.
    open_.push_back(node);
    if (node == Node::ignored || node == Node::other) {
        if (!element.inNamespace(ns_) || node == Node::ignored) return true;
        const std::string_view name = element.localName();
        // Elements without a kind of their own are read by their parent's kind: jc under pPr,
        // properties under rPr and sdtPr, references under sectPr, and tabs and breaks under a
        // run.
        if (parent == Node::paragraphProperties && name == "jc") {
            const auto value = element.attribute("val", ns_);
            for (const auto& [word, alignment] : kAlignments)
                if (value && *value == word) paragraph_.alignment = alignment;
        } else if (parent == Node::runProperties) {
            startRunProperty(element);
        } else if (parent == Node::controlProperties) {
            startControlProperty(element);
        } else if (parent == Node::sectionProperties) {
            startSectionReference(element);
        } else if (parent == Node::run && name == "tab") {
            append("\t");
        } else if (parent == Node::run && (name == "br" || name == "cr")) {
            // A line break stays inside the paragraph as one vertical tab character, not as a
            // paragraph mark.
            append("\v");
        }
        return true;
    }
    // Running out of the control budget or reaching the section limit sets tooLarge_ and returns
    // false before the element's state is created.
    tooLarge_ = (node == Node::control && controlsLeft_ == 0) ||
                (node == Node::sectionProperties && sections_.size() >= PackageLimits::kMaxSections);
    if (tooLarge_) return false;
    switch (node) {
    case Node::run:
        // Each run starts from the default format, so one run's properties never carry into the
        // next.
        format_ = CharFormat{};
        break;
    case Node::control:
        --controlsLeft_;
        // The control starts at the position reached so far. Its index is stacked, so its
        // properties and its end reach this control and not an outer one.
        openControls_.push_back(controls_.size());
        controls_.emplace_back();
        controls_.back().start = controls_.back().end = position_;
        controls_.back().type = platform::word::wdContentControlRichText;
        break;
    case Node::sectionProperties:
        sections_.emplace_back();
        // A sectPr inside pPr marks a section break, so endParagraph can drop the paragraph when
        // it holds no text.
        if (parent == Node::paragraphProperties) breaksSection_ = true;
        break;
    default:
        break;
    }
    return true;
}

void StoryReader::startRunProperty(const XmlElement& element)
{
    const std::string_view name = element.localName();
    const auto value = element.attribute("val", ns_);
    if (name == "rFonts") {
        if (const auto font = element.attribute("ascii", ns_)) format_.font = *font;
    } else if (name == "b") {
        format_.bold = isOn(value);
    } else if (name == "i") {
        format_.italic = isOn(value);
    } else if (name == "strike") {
        format_.strike = isOn(value);
    } else if (name == "u") {
        format_.underline = isOn(value);
    } else if (name == "color") {
        format_.color = colour(value);
    } else if (name == "sz") {
        // A size that is missing, not a whole number, or not positive keeps the size the run had.
        if (const auto halfPoints = number(value); halfPoints && *halfPoints > 0) format_.halfPoints = *halfPoints;
    }
}

void StoryReader::startControlProperty(const XmlElement& element)
{
    // Properties go to the innermost control still open.
    ControlState& control = controls_[openControls_.back()];
    const std::string_view name = element.localName();
    const std::string value = element.attribute("val", ns_).value_or("");
    if (name == "alias") {
        control.title = value;
    } else if (name == "tag") {
        control.tag = value;
    } else if (name == "lock") {
        // sdtContentLocked sets both locks, and any other value, or none, clears both.
        control.lockControl = value == "sdtLocked" || value == "sdtContentLocked";
        control.lockContents = value == "contentLocked" || value == "sdtContentLocked";
    } else if (name == "text") {
        control.type = platform::word::wdContentControlText;
    }
}

void StoryReader::startSectionReference(const XmlElement& element)
{
    const std::string_view name = element.localName();
    const bool header = name == "headerReference";
    if (!header && name != "footerReference") return;
    const auto type = element.attribute("type", ns_);
    const auto id = element.attribute("id", relationshipsNs_);
    // A reference without a type or id, or with an unknown type, is skipped.
    for (std::size_t i = 0; i < kReferenceTypes.size(); ++i)
        if (type && id && *type == kReferenceTypes[i])
            (header ? sections_.back().headers : sections_.back().footers)[i] = *id;
}

void StoryReader::endElement(int)
{
    const Node node = open_.back();
    open_.pop_back();
    if (node == Node::paragraph) {
        endParagraph();
    } else if (node == Node::control) {
        // The end is the position after the control's last content. When that content ends with a
        // paragraph, the end includes its mark, which Story::setRich then moves back outside
        // through keepLastMarkOutside.
        controls_[openControls_.back()].end = position_;
        openControls_.pop_back();
    }
}

void StoryReader::characters(std::string_view text)
{
    // Only text inside a run's t element counts; text anywhere else is dropped.
    if (!open_.empty() && open_.back() == Node::text) append(text);
}

void StoryReader::append(std::string_view text)
{
    // CR and LF are removed, as Story drops them from runs too, so position_ counts only cells the
    // story will make; tab and vertical tab stay.
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (c != '\r' && c != '\n') kept += c;
    if (kept.empty()) return;
    // Text in the same format as the paragraph's last run extends that run.
    if (paragraph_.runs.empty() || !(paragraph_.runs.back().format == format_))
        paragraph_.runs.push_back({"", format_});
    paragraph_.runs.back().text += kept;
    position_ += static_cast<int>(text::characterCount(kept));
}

void StoryReader::endParagraph()
{
    // A paragraph that carries a section break and no text is not kept and takes no position, so
    // later control bounds still match the story's cells.
    if (!(breaksSection_ && paragraph_.runs.empty())) {
        paragraphs_.push_back(std::move(paragraph_));
        ++position_;
    }
    paragraph_ = RichParagraph();
    breaksSection_ = false;
}

void StoryReader::fill(Story& story)
{
    // The controls are moved into the story, which clamps them and replaces its whole content.
    story.setRich(paragraphs_, std::move(controls_));
}

} // namespace mkw::sim::word
