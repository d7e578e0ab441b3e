/*
 * Keeps a text frame's text as UTF-16 code units, with one character format and one paragraph
 * alignment per unit, in three parallel sequences that insert, erase and assign keep the same
 * length, and lets TextRange objects read and change it. A '\r' ends a paragraph; after each
 * insert, erase or assign, normaliseParagraphs makes all units of a paragraph share its first
 * unit's alignment. runs() folds the units back into TextRuns for the package writer, and assign()
 * rebuilds the store from runs read from a package. A TextRange shares the store and covers either
 * all of it or a unit offset and count, clamped to the current size on every call, so a range
 * still works after other edits shrink the text.
 */
#include "sim/powerpoint_text_range.hpp"

#include "platform/com.hpp"

#include "json/unicode.hpp"
#include <algorithm>

namespace mkw::sim::powerpoint {

namespace {

constexpr char16_t kParagraphEnd = u'\r';

// Converts count units starting at from, stopping at the end of units, so an over-long count is
// cut short.
std::string utf8Of(const std::u16string& units, std::size_t from, std::size_t count)
{
    std::string out;
    for (std::size_t i = from; i < from + count && i < units.size(); ++i)
        json::append_utf16_unit(out, units[i]);
    return out;
}

} // namespace

std::string TextStore::text() const
{
    return utf8Of(units_, 0, units_.size());
}

std::string TextStore::slice(std::size_t from, std::size_t count) const
{
    return utf8Of(units_, from, count);
}

// Folds neighbouring units with equal format and alignment into one run; an empty store gives no
// runs. Example: "ab" bold followed by "c" plain gives two runs.
std::vector<TextRun> TextStore::runs() const
{
    std::vector<TextRun> out;
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= units_.size(); ++i) {
        if (i < units_.size() && formats_[i] == formats_[begin] && alignments_[i] == alignments_[begin]) continue;
        out.push_back({utf8Of(units_, begin, i - begin), formats_[begin], alignments_[begin]});
        begin = i;
    }
    return out;
}

// The new text takes the format and alignment of the unit before at, or of the first unit when at
// is 0; in an empty store it gets the default format, left-aligned. Empty text changes nothing.
void TextStore::insert(std::size_t at, const std::string& text)
{
    at = std::min(at, units_.size());
    std::u16string added;
    json::for_each_utf16_unit(text, [&](char16_t unit) { added.push_back(unit); });
    if (added.empty()) return;
    CharFormat format;
    PpParagraphAlignment alignment = PpParagraphAlignment::ppAlignLeft;
    if (!units_.empty()) {
        const std::size_t from = at > 0 ? at - 1 : 0;
        format = formats_[from];
        alignment = alignments_[from];
    }
    units_.insert(at, added);
    formats_.insert(formats_.begin() + static_cast<std::ptrdiff_t>(at), added.size(), format);
    alignments_.insert(alignments_.begin() + static_cast<std::ptrdiff_t>(at), added.size(), alignment);
    normaliseParagraphs();
}

void TextStore::assign(const std::vector<TextRun>& runs)
{
    units_.clear();
    formats_.clear();
    alignments_.clear();
    for (const TextRun& run : runs) {
        json::for_each_utf16_unit(run.text, [&](char16_t unit) { units_.push_back(unit); });
        // resize gives the units just added this run's format and alignment.
        formats_.resize(units_.size(), run.format);
        alignments_.resize(units_.size(), run.alignment);
    }
    normaliseParagraphs();
}

void TextStore::erase(std::size_t from, std::size_t count)
{
    from = std::min(from, units_.size());
    count = std::min(count, units_.size() - from);
    units_.erase(from, count);
    const auto first = static_cast<std::ptrdiff_t>(from);
    const auto last = static_cast<std::ptrdiff_t>(from + count);
    formats_.erase(formats_.begin() + first, formats_.begin() + last);
    alignments_.erase(alignments_.begin() + first, alignments_.begin() + last);
    normaliseParagraphs();
}

// Widens the span to whole paragraphs, each '\r' belonging to the paragraph it ends. In "ab\rcd",
// align(1, 1) sets units 0 to 2 and align(4, 1) units 3 and 4; a count of 0 still aligns the
// paragraph holding from.
void TextStore::align(std::size_t from, std::size_t count, PpParagraphAlignment alignment)
{
    if (units_.empty()) return;
    from = std::min(from, units_.size() - 1);
    std::size_t last = std::min(from + (count > 0 ? count - 1 : 0), units_.size() - 1);
    // Back to the start of the first paragraph, on to the end mark of the last one.
    while (from > 0 && units_[from - 1] != kParagraphEnd)
        --from;
    while (last + 1 < units_.size() && units_[last] != kParagraphEnd)
        ++last;
    std::fill(alignments_.begin() + static_cast<std::ptrdiff_t>(from),
              alignments_.begin() + static_cast<std::ptrdiff_t>(last + 1), alignment);
}

// Copies each paragraph's first alignment to its later units, so inserted or erased text never
// leaves a paragraph with mixed alignments.
void TextStore::normaliseParagraphs()
{
    for (std::size_t i = 1; i < units_.size(); ++i)
        if (units_[i - 1] != kParagraphEnd) alignments_[i] = alignments_[i - 1];
}

TextRange::TextRange(std::shared_ptr<TextStore> store) : store_(std::move(store)), whole_(true) {}

TextRange::TextRange(std::shared_ptr<TextStore> store, std::size_t start, std::size_t length)
    : store_(std::move(store)), whole_(false), start_(start), length_(length)
{
}

// A whole range follows the store's size; a sub-range is clamped to it on each call.
std::size_t TextRange::start() const
{
    return whole_ ? 0 : std::min(start_, store_->size());
}

std::size_t TextRange::length() const
{
    return whole_ ? store_->size() : std::min(length_, store_->size() - start());
}

std::string TextRange::Text() const
{
    return store_->slice(start(), length());
}

void TextRange::SetText(const std::string& text)
{
    const std::size_t at = start();
    const std::size_t replaced = length();
    const std::size_t before = store_->size();
    // Inserted behind the first character it replaces, the new text takes that character's formatting.
    store_->insert(at + (replaced > 0 ? 1 : 0), text);
    const std::size_t added = store_->size() - before;
    // Then the first old unit is erased, and after it the rest, which now sit behind the added
    // text. Example: a range "abc" set to "XY" gives "aXYbc", then "XYbc", then "XY", with XY in
    // a's format.
    if (replaced > 0) {
        store_->erase(at, 1);
        store_->erase(at + added, replaced - 1);
    }
    if (!whole_) length_ = added;
}

void TextRange::InsertAfter(const std::string& text)
{
    const std::size_t before = store_->size();
    store_->insert(start() + length(), text);
    // The range grows to cover the inserted text; a whole range grows with the store anyway.
    if (!whole_) length_ = length() + (store_->size() - before);
}

std::unique_ptr<platform::TextRange> TextRange::Characters(long start, long length)
{
    // Counted from 1 within this range, clamped to it.
    const std::size_t from = start < 1 ? 0 : std::min(static_cast<std::size_t>(start - 1), this->length());
    // Example: for a range starting at 5 with length 10, Characters(3, 4) covers units 7 to 10,
    // and Characters(9, 100) only the last two units.
    const std::size_t count = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), this->length() - from);
    return std::make_unique<TextRange>(store_, this->start() + from, count);
}

void TextRange::SetFontColorRGB(std::uint32_t rgb)
{
    if (rgb > 0xFFFFFF) throw platform::ComError(platform::E_FAIL, "The colour is out of range.");
    store_->format(start(), length(), [&](CharFormat& f) { f.color = rgb; });
}

void TextRange::SetFontName(const std::string& name)
{
    store_->format(start(), length(), [&](CharFormat& f) { f.font = name; });
}

void TextRange::SetFontSize(double points)
{
    // A NaN size fails both comparisons and is rejected too.
    if (!(points >= 1 && points <= 4000)) throw platform::ComError(platform::E_FAIL, "The font size is out of range.");
    store_->format(start(), length(), [&](CharFormat& f) { f.size = points; });
}

void TextRange::SetFontBold(int state)
{
    store_->format(start(), length(), [&](CharFormat& f) { f.bold = state != 0; });
}

void TextRange::SetFontItalic(int state)
{
    store_->format(start(), length(), [&](CharFormat& f) { f.italic = state != 0; });
}

void TextRange::SetFontUnderline(int state)
{
    store_->format(start(), length(), [&](CharFormat& f) { f.underline = state != 0; });
}

void TextRange::SetParagraphAlignment(PpParagraphAlignment alignment)
{
    store_->align(start(), length(), alignment);
}

// Any value other than centre and right is named "left".
const char* alignmentName(PpParagraphAlignment alignment)
{
    switch (alignment) {
    case PpParagraphAlignment::ppAlignCenter:
        return "center";
    case PpParagraphAlignment::ppAlignRight:
        return "right";
    case PpParagraphAlignment::ppAlignLeft:
        break;
    }
    return "left";
}

} // namespace mkw::sim::powerpoint
