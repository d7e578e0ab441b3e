#include "sim/word_story_xml.hpp"

#include "platform/office/word.hpp"
#include "sim/xml_text.hpp"

#include <cstdio>

namespace mkw::sim::word {

namespace {

constexpr const char* kAlignments[] = {"left", "center", "right", "both"};

std::string attributeValue(const std::string& name, const std::string& value)
{
    return " " + name + "=\"" + xmlText(value) + "\"";
}

std::string runProperties(const CharFormat& format)
{
    std::string xml = "<w:rPr><w:rFonts" + attributeValue("w:ascii", format.font) +
                      attributeValue("w:hAnsi", format.font) + attributeValue("w:cs", format.font) + "/>";
    if (format.bold) xml += "<w:b/>";
    if (format.italic) xml += "<w:i/>";
    if (format.strike) xml += "<w:strike/>";
    if (format.color != 0) {
        char hex[7];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", format.color & 0xFF, format.color >> 8 & 0xFF,
                      format.color >> 16 & 0xFF);
        xml += std::string("<w:color w:val=\"") + hex + "\"/>";
    }
    xml += "<w:sz w:val=\"" + std::to_string(format.halfPoints) + "\"/>";
    if (format.underline) xml += "<w:u w:val=\"single\"/>";
    return xml + "</w:rPr>";
}

// A run's text; tabs and line breaks (vertical tab) are elements of their own.
std::string runContent(const std::string& text)
{
    std::string xml;
    std::string pending;
    const auto flush = [&] {
        if (!pending.empty()) xml += "<w:t xml:space=\"preserve\">" + xmlText(pending) + "</w:t>";
        pending.clear();
    };
    for (char c : text) {
        if (c == '\t' || c == '\v') {
            flush();
            xml += c == '\t' ? "<w:tab/>" : "<w:br/>";
        } else {
            pending += c;
        }
    }
    flush();
    return xml;
}

std::string lockValue(const ControlState& control)
{
    if (control.lockControl && control.lockContents) return "sdtContentLocked";
    if (control.lockControl) return "sdtLocked";
    return control.lockContents ? "contentLocked" : "";
}

std::string controlStart(const ControlState& control, bool block)
{
    std::string xml = "<w:sdt><w:sdtPr>";
    if (!control.title.empty()) xml += "<w:alias" + attributeValue("w:val", control.title) + "/>";
    if (!control.tag.empty()) xml += "<w:tag" + attributeValue("w:val", control.tag) + "/>";
    if (const std::string lock = lockValue(control); !lock.empty()) xml += "<w:lock w:val=\"" + lock + "\"/>";
    // A plain-text control holds text within one paragraph only.
    xml += control.type == platform::word::wdContentControlText && !block ? "<w:text/>" : "<w:richText/>";
    return xml + "</w:sdtPr><w:sdtContent>";
}

constexpr const char* kControlEnd = "</w:sdtContent></w:sdt>";

// Writes the story in document order; each control is written once, or left out once it cannot be.
class StoryWriter {
public:
    explicit StoryWriter(const Story& story) : story_(story), marksBefore_(static_cast<std::size_t>(story.length()) + 1)
    {
        for (int i = 0; i < story.length(); ++i)
            marksBefore_[static_cast<std::size_t>(i) + 1] = marksBefore_[static_cast<std::size_t>(i)] + isMark(i);
        for (const auto& control : story.controls())
            (spansParagraphs(*control) ? blocks_ : inlines_).push_back(control.get());
    }

    std::string write()
    {
        block(0, story_.length());
        return std::move(xml_);
    }

private:
    bool isMark(int position) const { return story_.cell(position).ch() == '\r'; }
    bool spansParagraphs(const ControlState& c) const
    {
        return marksBefore_[static_cast<std::size_t>(c.end)] > marksBefore_[static_cast<std::size_t>(c.start)];
    }
    int nextMark(int position) const
    {
        while (!isMark(position))
            ++position;
        return position;
    }

    // The cells [from, to) at block level: paragraphs, and block-level controls over some of them.
    void block(int from, int to)
    {
        int position = from;
        while (position < to) {
            const int mark = nextMark(position);
            // Block-level controls that began before this point cannot be written any more.
            while (nextBlock_ < blocks_.size() && blocks_[nextBlock_]->start < position)
                ++nextBlock_;
            const ControlState* control = nextBlock_ < blocks_.size() ? blocks_[nextBlock_] : nullptr;
            if (!control || control->start > mark || control->start >= to) {
                paragraph(position, std::min(mark, to), mark);
                position = mark < to ? mark + 1 : to;
                continue;
            }
            ++nextBlock_;
            if (control->end > to) continue; // it crosses the edge of the control around it
            if (control->start > position) paragraph(position, control->start, mark);
            // Content that ends with a mark holds an empty last line, whose own mark follows it.
            const bool emptyLastLine = isMark(control->end - 1) && control->end < to && isMark(control->end);
            xml_ += controlStart(*control, true);
            block(control->start, control->end);
            if (emptyLastLine) paragraph(control->end, control->end, control->end);
            xml_ += kControlEnd;
            position = control->end;
            // The mark after the control's content closes its last paragraph, written with it.
            if (position < to && isMark(position)) ++position;
        }
    }

    // One paragraph of the cells [from, to), which hold no mark, aligned as the mark at `mark`.
    void paragraph(int from, int to, int mark)
    {
        xml_ += "<w:p>";
        const int alignment = story_.cell(mark).alignment();
        if (alignment > 0 && alignment <= 3)
            xml_ += std::string("<w:pPr><w:jc w:val=\"") + kAlignments[alignment] + "\"/></w:pPr>";
        runs(from, to);
        xml_ += "</w:p>";
    }

    // The runs of the cells [from, to), with the run-level controls among them.
    void runs(int from, int to)
    {
        std::vector<const ControlState*> open;
        std::string text;
        int format = -1;
        const auto flush = [&] {
            if (!text.empty())
                xml_ += "<w:r>" + runProperties(story_.format(static_cast<std::uint16_t>(format))) + runContent(text) +
                        "</w:r>";
            text.clear();
        };
        const auto closeEnding = [&](int position) {
            while (!open.empty() && open.back()->end == position) {
                flush();
                xml_ += kControlEnd;
                open.pop_back();
            }
        };
        for (int position = from;; ++position) {
            closeEnding(position);
            while (nextInline_ < inlines_.size() && inlines_[nextInline_]->start <= position) {
                const ControlState* control = inlines_[nextInline_++];
                const bool nests = open.empty() || control->end <= open.back()->end;
                if (control->start < position || control->end > to || !nests) continue; // cannot be written
                flush();
                xml_ += controlStart(*control, false);
                open.push_back(control);
                closeEnding(position); // an empty control
            }
            if (position == to) break;
            const Cell& cell = story_.cell(position);
            if (cell.format() != format) flush();
            format = cell.format();
            appendUtf8(text, cell.ch());
        }
        flush();
    }

    const Story& story_;
    std::vector<int> marksBefore_; // marksBefore_[i]: the paragraph marks among the first i cells
    std::vector<const ControlState*> blocks_;
    std::vector<const ControlState*> inlines_;
    std::size_t nextBlock_ = 0;
    std::size_t nextInline_ = 0;
    std::string xml_;
};

} // namespace

std::string storyXml(const Story& story)
{
    return StoryWriter(story).write();
}

} // namespace mkw::sim::word
