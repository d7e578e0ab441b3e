#include "addin/marking/marking_rtf.hpp"

#include "text/line_breaks.hpp"

#include "json/unicode.hpp"
#include <algorithm>

namespace mkw::addin {

TRichDocument::TRichDocument()
{
    // There is always at least one paragraph, so back() in insert, appendRun and setAlignment
    // always has a target.
    paragraphs_.emplace_back();
}

void TRichDocument::clear()
{
    paragraphs_.clear();
    // clear keeps that rule by adding one empty paragraph back; current_ is not reset.
    paragraphs_.emplace_back();
}

void TRichDocument::setFontName(std::string_view font)
{
    if (!font.empty()) current_.font = font;
}

void TRichDocument::setSize(std::int32_t points)
{
    if (points > 0) current_.size = points;
}

void TRichDocument::appendRun(std::string_view text)
{
    // An empty piece adds no run, so a paragraph made between two consecutive line breaks stays
    // without runs.
    if (text.empty()) return;
    auto& runs = paragraphs_.back().runs;
    // The defaulted operator== of TCharFormat decides merging: only text with identical font,
    // size, colour and styles joins the previous run.
    if (!runs.empty() && runs.back().format == current_) {
        runs.back().text += text;
    } else {
        runs.push_back({std::string(text), current_});
    }
}

void TRichDocument::insert(std::string_view text)
{
    const auto pieces = text::splitAtLineBreaks(text);
    // Every piece after the first opens a new paragraph, which copies the alignment of the one
    // before it.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            TRichParagraph next;
            next.alignment = paragraphs_.back().alignment;
            paragraphs_.push_back(std::move(next));
        }
        appendRun(pieces[i]);
    }
}

std::string TRichDocument::plainText() const
{
    std::string out;
    for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
        // CR LF goes only between paragraphs, so a document of one empty paragraph gives "".
        if (p > 0) out += "\r\n";
        for (const auto& run : paragraphs_[p].runs)
            out += run.text;
    }
    return out;
}

bool TRichDocument::empty() const
{
    return paragraphs_.size() == 1 && paragraphs_.front().runs.empty();
}

namespace {

void appendUnicodeEscape(std::string& out, unsigned unit)
{
    // \u takes a signed 16-bit number; the '?' is what a reader without Unicode shows instead.
    out += "\\u";
    out += std::to_string(unit >= 0x8000 ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit));
    out += '?';
}

void appendRtfText(std::string& out, std::string_view text, bool inTable)
{
    static const char hex[] = "0123456789abcdef";
    for (std::size_t pos = 0; pos < text.size();) {
        // The loop has no increment: next_code_point must move pos past the character it decodes.
        const char32_t cp = json::next_code_point(text, pos);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t' && !inTable) {
            out += "\\tab ";
        } else if (cp < 0x20 || (inTable && cp == ';')) {
            out += "\\'";
            out += hex[cp >> 4];
            out += hex[cp & 0xF];
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            appendUnicodeEscape(out, static_cast<unsigned>(cp));
        } else {
            // For U+1F600, v is 0xF600, giving the units 0xD83D and 0xDE00, both written as
            // negative numbers.
            const char32_t v = cp - 0x10000;
            appendUnicodeEscape(out, static_cast<unsigned>(0xD800 + (v >> 10)));
            appendUnicodeEscape(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
        }
    }
}

template <typename T> std::size_t indexOf(std::vector<T>& table, const T& value)
{
    const auto it = std::find(table.begin(), table.end(), value);
    // Each value gets its position of first use, so the first run's font is \f0, the one \deff0
    // names.
    if (it != table.end()) return static_cast<std::size_t>(it - table.begin());
    table.push_back(value);
    return table.size() - 1;
}

const char* alignmentWord(TAlignment a)
{
    switch (a) {
    case TAlignment::taRightJustify:
        return "\\qr";
    case TAlignment::taCenter:
        return "\\qc";
    case TAlignment::taLeftJustify:
        break;
    }
    return "\\ql";
}

} // namespace

std::string toRtf(const TRichDocument& document)
{
    std::vector<std::string> fonts;
    std::vector<TColor> colors;
    std::string body;
    bool firstParagraph = true;
    // \pard resets paragraph properties before the alignment is set; \par separates paragraphs.
    for (const auto& paragraph : document.paragraphs()) {
        if (!firstParagraph) body += "\\par\n";
        firstParagraph = false;
        body += "\\pard";
        body += alignmentWord(paragraph.alignment);
        for (const auto& run : paragraph.runs) {
            const auto& f = run.format;
            // \plain clears the previous run's bold, italic and so on, so each run states its own
            // full format.
            body += "\\plain\\f" + std::to_string(indexOf(fonts, f.font));
            // \fs counts half-points: 8 points gives \fs16; the widening keeps the doubling from
            // overflowing.
            body += "\\fs" + std::to_string(2 * static_cast<std::int64_t>(f.size));
            // Colour entries start at 1: entry 0 of the table is the reader's automatic colour.
            body += "\\cf" + std::to_string(indexOf(colors, f.color) + 1);
            if (f.style.contains(TFontStyle::fsBold)) body += "\\b";
            if (f.style.contains(TFontStyle::fsItalic)) body += "\\i";
            if (f.style.contains(TFontStyle::fsUnderline)) body += "\\ul";
            if (f.style.contains(TFontStyle::fsStrikeOut)) body += "\\strike";
            body += ' ';
            appendRtfText(body, run.text, false);
        }
    }
    // A document without runs still gets one font entry for \deff0 to refer to.
    if (fonts.empty()) fonts.push_back(document.currentFormat().font);

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil ";
        appendRtfText(out, fonts[i], true);
        out += ";}";
    }
    out += "}\n{\\colortbl ;";
    for (TColor c : colors) {
        // The low byte of TColor is red: 0x0000FF gives \red255\green0\blue0.
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    }
    out += "}\n";
    out += body;
    out += "\n}\n";
    return out;
}

} // namespace mkw::addin
