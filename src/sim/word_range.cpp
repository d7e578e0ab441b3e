// Ranges, paragraphs and content controls of a simulated word-processor story.

#include "sim/rtf_reader.hpp"
#include "sim/word_document.hpp"
#include "sim/word_objects.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace mkw::sim::word {

// Reads an RTF file into rich paragraphs for InsertFile. Any non-empty range name is refused, as
// is a file that cannot be opened.
std::vector<RichParagraph> readRichTextFile(const std::string& fileName, const std::string& range)
{
    if (!range.empty()) refuse("The bookmark \"" + range + "\" does not exist in the file.");
    std::ifstream in(fileName, std::ios::binary);
    if (!in) refuse("The file \"" + fileName + "\" could not be opened.");
    // 16 << 20 is 16,777,216 bytes. The check runs after each 64 KiB chunk, so at most one chunk
    // past the limit is read before the refusal.
    constexpr std::size_t kLimit = 16u << 20;
    std::string bytes;
    char buffer[65536];
    // read fails on the short final chunk, but gcount is still positive, so that last partial
    // block is appended before the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kLimit) refuse("The file \"" + fileName + "\" is too large to insert.");
    }
    try {
        return readRtf(bytes);
    } catch (const RtfError& e) {
        refuse("The file \"" + fileName + "\" is not valid rich text: " + std::string(e.what()));
    }
}

// ---- Range

RangeImpl::RangeImpl(std::shared_ptr<Story> story, std::shared_ptr<Span> span)
    : story_(std::move(story)), span_(std::move(span))
{
}

std::string RangeImpl::Text() const
{
    return story_->text(span_->start, span_->end);
}

void RangeImpl::SetText(const std::string& text)
{
    story_->replace(*span_, story_->plainCells(span_->start, decodeUtf8(text)));
}

std::shared_ptr<wd::ContentControls> RangeImpl::ContentControls()
{
    return std::make_shared<ContentControlsImpl>(story_, span_);
}

std::shared_ptr<wd::ParagraphFormat> RangeImpl::ParagraphFormat()
{
    return std::make_shared<ParagraphFormatImpl>(story_, span_);
}

std::shared_ptr<wd::Paragraphs> RangeImpl::Paragraphs()
{
    return std::make_shared<ParagraphsImpl>(story_, span_);
}

void RangeImpl::SetRange(int start, int end)
{
    // start is clamped to the story, then end to [start, length], so over a story of 10,
    // SetRange(4, 2) gives 4..4 and SetRange(-3, 50) gives 0..10.
    span_->start = std::clamp(start, 0, story_->length());
    span_->end = std::clamp(end, span_->start, story_->length());
}

void RangeImpl::Collapse(int direction)
{
    collapse(*story_, *span_, direction);
}

void RangeImpl::InsertParagraphAfter()
{
    // The new mark goes in no later than before the story's last character, so with length 10 and
    // end 10 it is inserted at 9. The insertion gets its own tracked span, tied to this range's
    // control, so that the range can then be widened to cover it.
    const int at = std::min(span_->end, story_->length() - 1);
    const int start = span_->start;
    auto insertion = story_->track(at, at, span_->control.lock());
    story_->replace(*insertion, story_->plainCells(at, U"\r"));
    // The range only grows: it ends up spanning both its extent from before the insertion and the
    // new paragraph mark.
    span_->start = std::min(start, insertion->start);
    span_->end = std::max(span_->end, insertion->end);
}

void RangeImpl::InsertFile(const std::string& fileName, const std::string& range, bool, bool, bool)
{
    const auto paragraphs = readRichTextFile(fileName, range);
    story_->replace(*span_, story_->richCells(paragraphs));
}

void RangeImpl::Delete()
{
    story_->erase(*span_);
}

// ---- Paragraph format, paragraphs

int ParagraphFormatImpl::Alignment() const
{
    return story_->alignment(span_->start, span_->end);
}

void ParagraphFormatImpl::SetAlignment(int alignment)
{
    // Only values 0 to 3 are accepted.
    if (alignment < 0 || alignment > 3) refuse("The alignment is not valid.");
    story_->setAlignment(span_->start, span_->end, alignment);
}

const std::vector<ParagraphSpan>& ParagraphsImpl::list() const
{
    // The key combines the story's edit count with the span's bounds; any edit, or a moved span,
    // makes the next call list the paragraphs again.
    const std::array<std::uint64_t, 3> key{story_->edits(), static_cast<std::uint64_t>(span_->start),
                                           static_cast<std::uint64_t>(span_->end)};
    if (listedAt_ != key) {
        listed_ = story_->paragraphs(span_->start, span_->end);
        listedAt_ = key;
    }
    return listed_;
}

int ParagraphsImpl::Count() const
{
    return static_cast<int>(list().size());
}

std::shared_ptr<wd::Paragraph> ParagraphsImpl::Item(int index)
{
    const auto& all = list();
    // Members are numbered from 1, as in the object model.
    if (index < 1 || index > static_cast<int>(all.size()))
        refuse("The requested member of the collection does not exist.");
    return std::make_shared<ParagraphImpl>(story_, all[static_cast<std::size_t>(index - 1)]);
}

std::shared_ptr<wd::Range> ParagraphImpl::Range()
{
    return makeRange(story_, paragraph_.start, paragraph_.end);
}

// Each range holds the span the story returns from track; control, when given, ties that span to a
// content control.
std::shared_ptr<wd::Range> makeRange(const std::shared_ptr<Story>& story, int start, int end,
                                     std::shared_ptr<ControlState> control)
{
    return std::make_shared<RangeImpl>(story, story->track(start, end, std::move(control)));
}

// ---- Content controls

ContentControlImpl::ContentControlImpl(std::shared_ptr<Story> story, std::shared_ptr<ControlState> state)
    : story_(std::move(story)), state_(std::move(state))
{
}

ControlState& ContentControlImpl::live() const
{
    // Once a control is removed, every property read or write through this object is refused.
    if (state_->removed) refuse("Object has been deleted.");
    return *state_;
}

std::shared_ptr<wd::Range> ContentControlImpl::Range()
{
    const ControlState& s = live();
    return makeRange(story_, s.start, s.end, state_);
}

ContentControlsImpl::ContentControlsImpl(std::shared_ptr<Document> document) : document_(std::move(document)) {}

ContentControlsImpl::ContentControlsImpl(std::shared_ptr<Story> story, std::shared_ptr<Span> within)
    : story_(std::move(story)), within_(std::move(within))
{
}

std::vector<std::shared_ptr<Story>> ContentControlsImpl::stories() const
{
    // A document's collection covers all of its stories, asked for afresh at each listing, while a
    // range's collection covers its one story.
    return document_ ? document_->stories() : std::vector<std::shared_ptr<Story>>{story_};
}

std::vector<std::uint64_t> ContentControlsImpl::listingKey(const std::vector<std::shared_ptr<Story>>& stories) const
{
    // One edit count per story, then the span's bounds when there is one; a change in the number
    // of stories changes the key's length, so that too forces a new listing.
    std::vector<std::uint64_t> key;
    for (const auto& story : stories)
        key.push_back(story->edits());
    if (within_) {
        key.push_back(static_cast<std::uint64_t>(within_->start));
        key.push_back(static_cast<std::uint64_t>(within_->end));
    }
    return key;
}

const ContentControlsImpl::Listed& ContentControlsImpl::list() const
{
    const auto all = stories();
    auto key = listingKey(all);
    if (listedAt_ == key) return listed_;
    listed_.clear();
    for (const auto& story : all) {
        for (const auto& c : story->controls()) {
            // Only controls lying wholly inside the span are listed, e.g. within [5, 20) a control
            // at [4, 10) is left out.
            if (within_ && (c->start < within_->start || c->end > within_->end)) continue;
            listed_.emplace_back(story, c);
        }
    }
    listedAt_ = std::move(key);
    return listed_;
}

int ContentControlsImpl::Count() const
{
    return static_cast<int>(list().size());
}

std::shared_ptr<wd::ContentControl> ContentControlsImpl::Item(int index)
{
    const auto& all = list();
    if (index < 1 || index > static_cast<int>(all.size()))
        refuse("The requested member of the collection does not exist.");
    const auto [story, state] = all[static_cast<std::size_t>(index - 1)];
    return std::make_shared<ContentControlImpl>(story, state);
}

std::shared_ptr<wd::ContentControl> ContentControlsImpl::Add(int type, const std::shared_ptr<wd::Range>& range)
{
    if (type != wd::wdContentControlRichText && type != wd::wdContentControlText)
        refuse("The content control type is not supported.");
    // Without a range, the collection's own story and span are used; a document's collection has
    // neither, so Add on it needs a range.
    std::shared_ptr<Story> story = story_;
    std::shared_ptr<Span> span = within_;
    if (range) {
        const auto* impl = dynamic_cast<const RangeImpl*>(range.get());
        if (!impl) refuse("The range belongs to another application.");
        story = impl->story();
        span = impl->span();
    }
    // The range must come from a story this document holds or, for a range's collection, from that
    // same story.
    const bool ours = document_ ? story && document_->holds(*story) : story == story_;
    if (!ours || !span) refuse("The range is not part of this document.");
    // The new control covers the span's current bounds.
    auto state = story->addControl(type, span->start, span->end);
    return std::make_shared<ContentControlImpl>(story, state);
}

} // namespace mkw::sim::word
