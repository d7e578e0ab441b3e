/*
 * Keeps a story as one flat vector of five-byte cells, whose last cell is always a paragraph mark.
 * Beside it are a deduplicated table of character formats, the content controls as [start, end)
 * ranges sorted by position, and weak pointers to the spans handed out. Each editing method calls
 * checkEditable first. replace, setAlignment and addControl also check every control lock before
 * touching a cell, so a refusal leaves the story as it was. After cells move, replace shifts every
 * control and live span by fixed rules and re-sorts the controls.
 */
#include "sim/word_story.hpp"

#include "platform/com.hpp"
#include "platform/office/word.hpp"
#include "text/bounded_text.hpp"

#include <algorithm>

namespace mkw::sim::word {

// Every refusal is a ComError with E_FAIL and the host's message. The callers here throw it before
// any cell or control changes, so a caught refusal leaves the story's content as it was.
void refuse(const std::string& message)
{
    throw platform::ComError(platform::E_FAIL, message);
}

// The packing in Cell's five bytes keeps a long story small, and any padding or added field fails
// this build-time check.
static_assert(sizeof(Cell) == 5);

// Collapsing to the end clamps to length() - 1, the final mark's position, so a span over the
// final mark ends just before it. For example, in a story of length 10, [3, 10) becomes [9, 9].
// Any other direction is refused and leaves the span unchanged.
void collapse(const Story& story, Span& span, int direction)
{
    if (direction == platform::word::wdCollapseStart) {
        span.end = span.start;
    } else if (direction == platform::word::wdCollapseEnd) {
        span.start = std::min(span.end, story.length() - 1);
        span.end = span.start;
    } else {
        refuse("The collapse direction is not valid.");
    }
}

// Format index 0 is always the default CharFormat, which cells built with format 0 rely on. The
// single default Cell is the final paragraph mark, so a new story has length 1.
Story::Story(std::shared_ptr<DocumentState> document) : document_(std::move(document))
{
    intern(CharFormat{});
    cells_.push_back(Cell{});
}

std::string Story::text(int start, int end) const
{
    // Bounds are clamped rather than refused: text(-5, 99) on a story of length 4 reads [0, 4),
    // and an end below start gives an empty string.
    start = std::clamp(start, 0, length());
    end = std::clamp(end, start, length());
    std::string out;
    out.reserve(static_cast<std::size_t>(end - start));
    for (int i = start; i < end; ++i) {
        const char32_t ch = cells_[static_cast<std::size_t>(i)].ch();
        if (ch < 0x80)
            out += static_cast<char>(ch);
        else
            appendUtf8(out, ch);
    }
    return out;
}

// Only a weak pointer is kept, so the caller's shared_ptr decides how long the span follows edits.
std::shared_ptr<Span> Story::track(int start, int end, std::shared_ptr<ControlState> control)
{
    auto span = std::make_shared<Span>();
    span->start = std::clamp(start, 0, length());
    span->end = std::clamp(end, span->start, length());
    span->control = control;
    // Expired entries are pruned on each new span, so spans_ does not grow with spans already
    // dropped.
    std::erase_if(spans_, [](const std::weak_ptr<Span>& s) { return s.expired(); });
    spans_.push_back(span);
    return span;
}

// Packs the four style flags into bits 0..3, then folds size, colour and flags into the font's
// hash. It multiplies by 1000003 before each xor, so equal values in different fields give
// different hashes.
std::size_t Story::FormatHash::operator()(const CharFormat& f) const
{
    const std::size_t flags =
        (f.bold ? 1u : 0u) | (f.italic ? 2u : 0u) | (f.underline ? 4u : 0u) | (f.strike ? 8u : 0u);
    std::size_t h = std::hash<std::string>()(f.font);
    for (const std::size_t part : {static_cast<std::size_t>(f.halfPoints), static_cast<std::size_t>(f.color), flags})
        h = h * 1000003u ^ part;
    return h;
}

// Returns the existing index for an equal format, so a format used by many runs is stored once.
// The limit keeps every index within 0..0xFFFE, the cell's two format bytes. formats_ never
// shrinks, not even in replaceAll, so the limit counts every distinct format the story has seen.
std::uint16_t Story::intern(const CharFormat& format)
{
    if (const auto it = formatIndex_.find(format); it != formatIndex_.end()) return it->second;
    if (formats_.size() >= 0xFFFF) refuse("too many character formats in one story");
    formats_.push_back(format);
    const auto index = static_cast<std::uint16_t>(formats_.size() - 1);
    formatIndex_.emplace(format, index);
    return index;
}

// Any protection other than -1 refuses every edit, whatever its type, and a story without a
// document is always editable.
void Story::checkEditable() const
{
    if (document_ && document_->protection != -1)
        refuse("This method or property is not available because the document is protected.");
}

namespace {

// Inclusive at both ends, so a control encloses itself and any control with the same bounds.
bool encloses(const ControlState& outer, const ControlState& inner)
{
    return outer.start <= inner.start && inner.end <= outer.end;
}

} // namespace

void Story::replace(Span& span, const std::vector<Cell>& cells)
{
    checkEditable();
    const int last = length() - 1; // the final paragraph mark stays
    // Both ends are clamped to last, so a deletion stops before the final mark and text is never
    // inserted after it. For example, with length 8, [5, 8) becomes [5, 7).
    const int s = std::clamp(span.start, 0, last);
    const int e = std::clamp(span.end, s, last);
    const auto owner = span.control.lock();
    const bool ownerAlive = owner && !owner->removed;
    // A control counts as the owner's when it encloses the span's own control, that control
    // included. Such a control can't be deleted by this span, and it takes in text inserted at its
    // bounds.
    const auto ownerish = [&](const ControlState& c) { return ownerAlive && encloses(c, *owner); };

    // Check every lock before anything changes.
    std::vector<ControlState*> removed;
    for (const auto& c : controls_) {
        const bool own = ownerish(*c);
        // A deletion removes each non-owner control it covers whole. A control with content may
        // share the deletion's ends, while an empty one must lie strictly inside. Deleting [2, 6)
        // removes controls on [2, 6), [3, 5) or an empty one at 4, but not an empty one at 2.
        if (s < e && !own) {
            // An empty control goes only with a deletion around it.
            const bool covers = c->start == c->end ? s < c->start && c->end < e : s <= c->start && c->end <= e;
            if (covers) {
                if (c->lockControl) refuse("The content control cannot be deleted.");
                removed.push_back(c.get());
                // A covered control without lockControl goes whole even with lockContents, because
                // the content check below is skipped for it.
                continue;
            }
        }
        // Any other overlap with a deletion, the owner's controls included, is refused when the
        // control's contents are locked.
        if (s < e && s < c->end && e > c->start && c->lockContents)
            refuse("The content control's contents cannot be edited.");
        if (!cells.empty()) {
            // Text at a non-owner control's bound lands outside it, so only a strictly inner
            // position counts. For an owner control the bounds count too, since that text joins
            // its content.
            const bool inside = own ? (c->start <= s && s <= c->end) : (c->start < s && s < c->end);
            if (inside && c->lockContents) refuse("The content control's contents cannot be edited.");
        }
    }

    // Delete [s, e).
    const int n = e - s;
    if (n > 0) {
        cells_.erase(cells_.begin() + s, cells_.begin() + e);
        for (ControlState* c : removed)
            c->removed = true;
        std::erase_if(controls_, [](const std::shared_ptr<ControlState>& c) { return c->removed; });
        // A position at or after the deletion's end moves back by n, one inside it falls to s, and
        // one before it stays. Deleting [2, 5) maps 7 to 4, 3 to 2 and 1 to 1.
        const auto shift = [&](int& x) { x = x >= e ? x - n : (x > s ? s : x); };
        for (const auto& c : controls_) {
            shift(c->start);
            shift(c->end);
        }
        // Every tracked span is shifted, the edited one included, before that span is set at the
        // end.
        for (const auto& weak : spans_) {
            if (const auto other = weak.lock()) {
                shift(other->start);
                shift(other->end);
            }
        }
    }

    // Insert at s.
    const int m = static_cast<int>(cells.size());
    if (m > 0) {
        // When an insertion outgrows the buffer, the reserve adds headroom, so a run of small
        // insertions does not copy every cell each time.
        if (cells_.size() + cells.size() > cells_.capacity())
            cells_.reserve(withHeadroom(cells_.size() + cells.size()));
        cells_.insert(cells_.begin() + s, cells.begin(), cells.end());
        // Text at a control's start goes before it, and text at its end stays outside, unless the
        // control is the owner's. An empty non-owner control at s moves both bounds past the text.
        // With s = 4 and m = 3, a non-owner [2, 4) stays, and the owner's [2, 4) becomes [2, 7).
        for (const auto& c : controls_) {
            const bool own = ownerish(*c);
            const bool startMoves = c->start > s || (c->start == s && !own);
            const bool endMoves = c->end > s || (c->end == s && (own || startMoves));
            if (startMoves) c->start += m;
            if (endMoves) c->end += m;
            // Only an end that was at s and moved can now equal s + m, so only text appended to a
            // control's content is checked for a trailing mark.
            if (c->end == s + m) keepLastMarkOutside(*c);
        }
        // Other spans gain no text at their end. A span ending at s stays put, and one starting at
        // s, empty or not, moves past the text.
        for (const auto& weak : spans_) {
            const auto other = weak.lock();
            if (!other || other.get() == &span) continue;
            const bool startMoves = other->start >= s;
            const bool endMoves = other->end > s || (other->end == s && startMoves);
            if (startMoves) other->start += m;
            if (endMoves) other->end += m;
        }
    }
    // The span now holds exactly the inserted cells, or is empty at s after a pure deletion.
    span.start = s;
    span.end = s + m;
    ++edits_;
    // Shifts can leave controls with equal starts out of order. Deleting [0, 4) turns [1, 5) and
    // [3, 8) into [0, 1) and [0, 4), and the longer one must come first.
    sortControls();
}

// A span that is empty or ends before the final mark is an ordinary replacement by nothing. In
// "ab\rcd\r" (length 6), erasing [3, 6) starts a paragraph, so it becomes [2, 5). That deletes the
// mark after "ab" and "cd", and the final mark takes the first paragraph's alignment, leaving
// "ab\r".
void Story::erase(Span& span)
{
    const int len = length();
    if (span.end < len || span.start >= span.end) {
        replace(span, {});
        return;
    }
    // The range reaches the final paragraph mark, which stays. When it begins a paragraph, the paragraphs it covers
    // go with the mark before them, and the text before takes the final mark with its own paragraph's alignment.
    const int s = std::clamp(span.start, 0, len - 1);
    // At position 0 there is no earlier mark, so erasing from there goes through the other branch
    // and leaves only the final mark.
    if (s > 0 && cells_[static_cast<std::size_t>(s - 1)].ch() == '\r') {
        const std::uint8_t alignment = cells_[static_cast<std::size_t>(s - 1)].alignment();
        span.start = s - 1;
        span.end = len - 1;
        replace(span, {});
        // This runs after replace, which throws before any change when refused, so a refusal also
        // leaves the final mark's alignment alone.
        cells_.back().setAlignment(alignment);
    } else {
        span.end = len - 1;
        replace(span, {});
    }
}

void Story::keepLastMarkOutside(ControlState& control) const
{
    // The mark that closes a control's last paragraph stands outside its content, so content that has just been
    // given a paragraph mark at its end gives that one mark back. Only then: a mark that a later edit leaves at the
    // end closes a paragraph before an empty last one, which stays in the control (a marking ending with a line
    // break keeps its empty line).
    if (control.end > control.start && cells_[static_cast<std::size_t>(control.end - 1)].ch() == '\r') --control.end;
}

// Orders by start, and at equal starts puts the longer control first, so an enclosing control
// precedes those inside it. stable_sort keeps controls with identical bounds in their current
// order.
void Story::sortControls()
{
    std::stable_sort(controls_.begin(), controls_.end(), [](const auto& a, const auto& b) {
        return a->start != b->start ? a->start < b->start : a->end > b->end;
    });
}

// The position is clamped to the final mark at most, so the cells read always exist. Typed text
// takes the format of the character before the position. At position 0 or right after a mark, it
// takes the format of the character at the position instead. Every cell gets the alignment of the
// paragraph holding the position, so a '\r' in the text becomes a mark that keeps it. '\n' is
// dropped.
std::vector<Cell> Story::plainCells(int position, std::u32string_view text)
{
    position = std::clamp(position, 0, length() - 1);
    std::uint16_t format = cells_[static_cast<std::size_t>(position)].format();
    if (position > 0 && cells_[static_cast<std::size_t>(position - 1)].ch() != '\r')
        format = cells_[static_cast<std::size_t>(position - 1)].format();
    const auto paragraph = paragraphs(position, position);
    const std::uint8_t alignment =
        paragraph.empty() ? 0 : cells_[static_cast<std::size_t>(paragraph.front().end - 1)].alignment();
    std::vector<Cell> out;
    out.reserve(text.size());
    for (char32_t ch : text) {
        if (ch == '\n') continue;
        out.push_back(Cell{ch, format, alignment});
    }
    return out;
}

namespace {

// The cells of the paragraphs, so that they are allocated once: one per character and one per paragraph mark (a byte
// that is not UTF-8 may take a cell more).
std::size_t richCellCount(const std::vector<RichParagraph>& paragraphs)
{
    std::size_t count = paragraphs.size();
    for (const auto& paragraph : paragraphs)
        for (const auto& run : paragraph.runs)
            count += text::characterCount(run.text);
    return count;
}

} // namespace

std::vector<Cell> Story::richCells(const std::vector<RichParagraph>& paragraphs)
{
    std::vector<Cell> out;
    out.reserve(richCellCount(paragraphs));
    appendRichCells(out, paragraphs);
    return out;
}

// Each run's format is interned once for all its characters. CR and LF inside runs are dropped, so
// only the appended marks end paragraphs. A mark takes the format of its paragraph's last run, or
// format 0 when there are no runs, and the paragraph's alignment clamped to 0..3.
void Story::appendRichCells(std::vector<Cell>& out, const std::vector<RichParagraph>& paragraphs)
{
    for (const auto& paragraph : paragraphs) {
        std::uint16_t format = 0;
        for (const auto& run : paragraph.runs) {
            format = intern(run.format);
            for (std::size_t pos = 0; pos < run.text.size();) {
                const char32_t ch = nextCodePoint(run.text, pos);
                if (ch == '\r' || ch == '\n') continue;
                out.push_back(Cell{ch, format, 0});
            }
        }
        out.push_back(Cell{'\r', format, static_cast<std::uint8_t>(std::clamp(paragraph.alignment, 0, 3))});
    }
}

// All cells are built before replaceAll, so a refusal from protection or the format limit leaves
// cells and controls as they were. No final mark is added: the last paragraph's own mark ends the
// story, and replaceAll supplies one for an empty list.
void Story::setRich(const std::vector<RichParagraph>& paragraphs)
{
    checkEditable();
    std::vector<Cell> cells;
    cells.reserve(withHeadroom(richCellCount(paragraphs)));
    appendRichCells(cells, paragraphs);
    replaceAll(std::move(cells));
}

// setRich's replaceAll has already dropped the old controls. Here a start is clamped to the final
// mark at most, while an end may reach length(). keepLastMarkOutside then moves an end that
// follows a mark back before it.
void Story::setRich(const std::vector<RichParagraph>& paragraphs, std::vector<ControlState> controls)
{
    setRich(paragraphs);
    for (ControlState& control : controls) {
        control.start = std::clamp(control.start, 0, length() - 1);
        control.end = std::clamp(control.end, control.start, length());
        keepLastMarkOutside(control);
        controls_.push_back(std::make_shared<ControlState>(std::move(control)));
    }
    sortControls();
}

// A CR LF pair makes one mark, and a lone CR or LF makes one. "a\r\nb\nc" gives a, mark, b, mark,
// c, plus the final mark appended below: length 6. Every cell uses format 0 and alignment 0.
void Story::setText(std::string_view text)
{
    checkEditable();
    std::vector<Cell> cells;
    cells.reserve(withHeadroom(text::characterCount(text) + 1));
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t ch = nextCodePoint(text, pos);
        if (ch == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        cells.push_back(Cell{ch == '\n' ? U'\r' : ch, 0, 0});
    }
    cells.push_back(Cell{});
    replaceAll(std::move(cells));
}

// An empty vector still gets its final mark, so the story always ends with one. All controls are
// dropped and every live span collapses to [0, 0].
void Story::replaceAll(std::vector<Cell> cells)
{
    cells_ = std::move(cells);
    ++edits_;
    if (cells_.empty()) cells_.push_back(Cell{});
    controls_.clear();
    for (const auto& weak : spans_) {
        if (const auto span = weak.lock()) span->start = span->end = 0;
    }
}

std::vector<ParagraphSpan> Story::paragraphs(int start, int end) const
{
    // Only the paragraphs around the span are read: the story always ends with a paragraph mark, and a position
    // past it stands in the last paragraph.
    const int len = length();
    start = std::clamp(start, 0, len);
    end = std::clamp(end, start, len);
    const int from = std::min(start, len - 1);
    int paragraphStart = from;
    while (paragraphStart > 0 && cells_[static_cast<std::size_t>(paragraphStart - 1)].ch() != '\r')
        --paragraphStart;
    std::vector<ParagraphSpan> out;
    // from is at most the final mark, so the scan always meets a mark and returns at least one
    // paragraph. It stops once the next paragraph begins at or past end. In "ab\rcd\r",
    // paragraphs(0, 3) gives [0, 3), while paragraphs(1, 4) gives [0, 3) and [3, 6).
    for (int i = from; i < len && (out.empty() || paragraphStart < end); ++i) {
        if (cells_[static_cast<std::size_t>(i)].ch() != '\r') continue;
        out.push_back({paragraphStart, i + 1});
        paragraphStart = i + 1;
    }
    return out;
}

// Locks are checked on every touched paragraph before any mark changes, so a refusal aligns none.
// A paragraph overlapping a content-locked control, its mark included, is refused. The clamped
// value is stored on each paragraph's mark.
void Story::setAlignment(int start, int end, int alignment)
{
    checkEditable();
    const auto touched = paragraphs(start, end);
    for (const auto& p : touched) {
        for (const auto& c : controls_) {
            if (c->lockContents && p.start < c->end && p.end > c->start)
                refuse("The content control's contents cannot be edited.");
        }
    }
    for (const auto& p : touched)
        cells_[static_cast<std::size_t>(p.end - 1)].setAlignment(
            static_cast<std::uint8_t>(std::clamp(alignment, 0, 3)));
}

// A range over several paragraphs reports the first one's alignment.
int Story::alignment(int start, int end) const
{
    const auto touched = paragraphs(start, end);
    return touched.empty() ? 0 : cells_[static_cast<std::size_t>(touched.front().end - 1)].alignment();
}

// The start is clamped to the final mark at most and the end to the story's length. A
// content-locked control refuses a new one strictly inside it, but allows one with exactly its
// bounds or reaching past them. Around a locked [2, 8), [3, 8) is refused, while [2, 8) and [1, 9)
// are not.
std::shared_ptr<ControlState> Story::addControl(int type, int start, int end)
{
    checkEditable();
    start = std::clamp(start, 0, length() - 1);
    end = std::clamp(end, start, length());
    for (const auto& c : controls_) {
        if (c->lockContents && c->start <= start && end <= c->end && (c->start < start || end < c->end))
            refuse("The content control's contents cannot be edited.");
    }
    auto control = std::make_shared<ControlState>();
    control->type = type;
    control->start = start;
    control->end = end;
    keepLastMarkOutside(*control);
    controls_.push_back(control);
    ++edits_;
    sortControls();
    return control;
}

// Consecutive cells with equal formats form one run, and each mark closes a paragraph with its
// alignment. Because the story ends with a mark, no trailing text is left out.
std::vector<RichParagraph> Story::rich() const
{
    std::vector<RichParagraph> out;
    RichParagraph current;
    for (const Cell& cell : cells_) {
        if (cell.ch() == '\r') {
            current.alignment = cell.alignment();
            out.push_back(std::move(current));
            current = RichParagraph();
            continue;
        }
        const CharFormat& format = formats_[cell.format()];
        if (current.runs.empty() || !(current.runs.back().format == format)) current.runs.push_back({"", format});
        appendUtf8(current.runs.back().text, cell.ch());
    }
    return out;
}

// Writes one line per paragraph: the alignment name, then the text, with a {format} label wherever
// the format changes. A control opens as [control "tag" "title" ...: and closes with ] where its
// content ends.
std::string Story::dump() const
{
    std::string out;
    std::string line;
    int lastFormat = -1;
    // Closings come before openings, so a control that ends where the next begins closes first,
    // and an empty control opens and closes at once. Resetting lastFormat makes the text after an
    // opening restate its format.
    const auto marks = [&](int position) {
        for (const auto& c : controls_) {
            if (c->end == position && c->start != position) line += "]";
        }
        for (const auto& c : controls_) {
            if (c->start != position) continue;
            line += "[control \"" + c->tag + "\" \"" + c->title + "\"";
            if (c->lockControl) line += " locked";
            if (c->lockContents) line += " read-only";
            line += ": ";
            if (c->end == position) line += "]";
            lastFormat = -1;
        }
    };
    for (int i = 0; i < length(); ++i) {
        marks(i);
        const Cell& cell = cells_[static_cast<std::size_t>(i)];
        // A mark ends the line and resets the format, so every paragraph line starts with a format
        // label.
        if (cell.ch() == '\r') {
            out += alignmentName(cell.alignment());
            out += ": ";
            out += line;
            out += "\n";
            line.clear();
            lastFormat = -1;
            continue;
        }
        if (cell.format() != lastFormat) {
            line += "{" + describeFormat(formats_[cell.format()]) + "}";
            lastFormat = cell.format();
        }
        appendUtf8(line, cell.ch());
    }
    return out;
}

} // namespace mkw::sim::word
