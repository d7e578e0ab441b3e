/*
 * Implements the document's object-model views: sections with their headers and footers,
 * variables, the single window, and the selection with its moves, file inserts and find and
 * replace. Collection objects are made fresh on each call and hold shared pointers to the
 * document's stories or stores, so they reach the same data as the document. Indices are 1-based,
 * and out-of-range ones raise through noSuchMember. Every story is made with the document's shared
 * DocumentState, which is how holds() recognises the document's own stories.
 */
#include "sim/word_document.hpp"

#include "sim/word_find.hpp"
#include "sim/word_objects.hpp"
#include "text/ascii_case.hpp"

#include <algorithm>

namespace mkw::sim::word {

namespace {

[[noreturn]] void noSuchMember()
{
    refuse("The requested member of the collection does not exist.");
}

class HeaderFooterImpl : public wd::HeaderFooter {
public:
    explicit HeaderFooterImpl(std::shared_ptr<Story> story) : story_(std::move(story)) {}
    std::shared_ptr<wd::Range> Range() override { return makeRange(story_, 0, story_->length()); }

private:
    std::shared_ptr<Story> story_;
};

class HeadersFootersImpl : public wd::HeadersFooters {
public:
    explicit HeadersFootersImpl(std::array<std::shared_ptr<Story>, 3> stories) : stories_(std::move(stories)) {}
    // Item maps 1-based indices onto the array: Item(2) gives stories_[1].
    int Count() const override { return 3; }
    std::shared_ptr<wd::HeaderFooter> Item(int index) override
    {
        if (index < 1 || index > 3) noSuchMember();
        return std::make_shared<HeaderFooterImpl>(stories_[static_cast<std::size_t>(index - 1)]);
    }

private:
    std::array<std::shared_ptr<Story>, 3> stories_;
};

class SectionImpl : public wd::Section {
public:
    explicit SectionImpl(Document::SectionStories stories) : stories_(std::move(stories)) {}
    std::shared_ptr<wd::HeadersFooters> Headers() override
    {
        // The array copies shared pointers, so the returned object reaches the same stories as the
        // document.
        return std::make_shared<HeadersFootersImpl>(stories_.headers);
    }
    std::shared_ptr<wd::HeadersFooters> Footers() override
    {
        return std::make_shared<HeadersFootersImpl>(stories_.footers);
    }

private:
    Document::SectionStories stories_;
};

class SectionsImpl : public wd::Sections {
public:
    explicit SectionsImpl(std::shared_ptr<Document> document) : document_(std::move(document)) {}
    int Count() const override { return document_->sectionCount(); }
    std::shared_ptr<wd::Section> Item(int index) override
    {
        if (index < 1 || index > document_->sectionCount()) noSuchMember();
        // The pointers are copied at this call, while Count reads the section list live on each
        // call.
        return std::make_shared<SectionImpl>(document_->sections()[static_cast<std::size_t>(index - 1)]);
    }

private:
    std::shared_ptr<Document> document_;
};

using VariableStore = std::vector<std::pair<std::string, std::string>>;

class VariableImpl : public wd::Variable {
public:
    // A variable object is only a name bound to the shared store; it looks the name up on every
    // call, so it can exist before the variable does.
    VariableImpl(std::shared_ptr<VariableStore> store, std::string name)
        : store_(std::move(store)), name_(std::move(name))
    {
    }
    std::string Name() const override
    {
        const auto* entry = find();
        // A found entry gives its stored spelling: Item("foo") on a stored "Foo" returns "Foo".
        return entry ? entry->first : name_;
    }
    std::string Value() const override
    {
        const auto* entry = find();
        // Reading a variable that is not in the store raises.
        if (!entry) refuse("Object has been deleted.");
        return entry->second;
    }
    void SetValue(const std::string& value) override
    {
        if (auto* entry = find()) {
            entry->second = value;
        } else {
            // Setting a missing variable creates it at the end of the store, under the name as
            // given to Item.
            store_->emplace_back(name_, value);
        }
    }

private:
    std::pair<std::string, std::string>* find() const
    {
        for (auto& entry : *store_)
            if (text::equalsIgnoringAsciiCase(entry.first, name_)) return &entry;
        return nullptr;
    }
    std::shared_ptr<VariableStore> store_;
    std::string name_;
};

class VariablesImpl : public wd::Variables {
public:
    explicit VariablesImpl(std::shared_ptr<VariableStore> store) : store_(std::move(store)) {}
    int Count() const override { return static_cast<int>(store_->size()); }
    std::shared_ptr<wd::Variable> Item(const std::string& name) override
    {
        // An empty name is refused at Item, before any object exists.
        if (name.empty()) refuse("A variable needs a name.");
        return std::make_shared<VariableImpl>(store_, name);
    }

private:
    std::shared_ptr<VariableStore> store_;
};

class WindowImpl : public wd::Window {
public:
    explicit WindowImpl(std::shared_ptr<wd::Selection> selection) : selection_(std::move(selection)) {}
    std::shared_ptr<wd::Selection> Selection() override { return selection_; }

private:
    std::shared_ptr<wd::Selection> selection_;
};

class WindowsImpl : public wd::Windows {
public:
    explicit WindowsImpl(std::shared_ptr<wd::Selection> selection) : selection_(std::move(selection)) {}
    // Only one window exists; it shares the document's selection, so a move made through it is the
    // document's selection moving.
    int Count() const override { return 1; }
    std::shared_ptr<wd::Window> Item(int index) override
    {
        if (index != 1) noSuchMember();
        return std::make_shared<WindowImpl>(selection_);
    }

private:
    std::shared_ptr<wd::Selection> selection_;
};

class FindImpl : public wd::Find {
public:
    explicit FindImpl(std::shared_ptr<SelectionImpl> selection) : selection_(std::move(selection)) {}
    // Formatting is not simulated, so there is nothing to clear.
    void ClearFormatting() override {}
    bool Execute(const wd::FindExecuteArgs& args) override { return selection_->execute(args); }

private:
    std::shared_ptr<SelectionImpl> selection_;
};

} // namespace

// ---- Document

Document::Document(std::string name)
    : name_(std::move(name)), state_(std::make_shared<DocumentState>()), main_(std::make_shared<Story>(state_)),
      variables_(std::make_shared<VariableStore>())
{
    // The selection lives in the main story and starts collapsed at 0.
    selection_ = std::make_shared<SelectionImpl>(main_);
    addSection();
}

void Document::addSection()
{
    SectionStories stories;
    for (auto& story : stories.headers)
        story = std::make_shared<Story>(state_);
    for (auto& story : stories.footers)
        story = std::make_shared<Story>(state_);
    sections_.push_back(std::move(stories));
}

std::vector<std::shared_ptr<Story>> Document::stories() const
{
    // Main story first, then for each section its three headers followed by its three footers; a
    // two-section document gives 13 stories.
    std::vector<std::shared_ptr<Story>> out{main_};
    for (const auto& section : sections_) {
        out.insert(out.end(), section.headers.begin(), section.headers.end());
        out.insert(out.end(), section.footers.begin(), section.footers.end());
    }
    return out;
}

bool Document::holds(const Story& story) const
{
    // Membership is decided by the shared state each story was made with, not by the story object
    // itself.
    return story.document() == state_;
}

std::shared_ptr<wd::Sections> Document::Sections()
{
    // shared_from_this needs the document to be owned by a shared_ptr, hence make_shared.
    return std::make_shared<SectionsImpl>(shared_from_this());
}

std::shared_ptr<wd::ContentControls> Document::ContentControls()
{
    return std::make_shared<ContentControlsImpl>(shared_from_this());
}

std::shared_ptr<wd::Variables> Document::Variables()
{
    return std::make_shared<VariablesImpl>(variables_);
}

std::shared_ptr<wd::Windows> Document::Windows()
{
    return std::make_shared<WindowsImpl>(selection_);
}

std::shared_ptr<wd::Range> Document::Content()
{
    return makeRange(main_, 0, main_->length());
}

std::shared_ptr<wd::Selection> Document::selection()
{
    return selection_;
}

void Document::setText(const std::string& text)
{
    main_->setText(text);
}

void Document::setRich(const std::vector<RichParagraph>& paragraphs)
{
    main_->setRich(paragraphs);
}

Story& Document::header(int section, int index)
{
    // Both indices are 1-based: header(1, 1) is sections_[0].headers[0].
    if (section < 1 || section > sectionCount() || index < 1 || index > 3) noSuchMember();
    return *sections_[static_cast<std::size_t>(section - 1)].headers[static_cast<std::size_t>(index - 1)];
}

Story& Document::footer(int section, int index)
{
    if (section < 1 || section > sectionCount() || index < 1 || index > 3) noSuchMember();
    return *sections_[static_cast<std::size_t>(section - 1)].footers[static_cast<std::size_t>(index - 1)];
}

std::optional<std::string> Document::variable(const std::string& name) const
{
    // The same ASCII-case-insensitive match that Variable objects use, giving the first entry that
    // matches.
    for (const auto& [key, value] : *variables_)
        if (text::equalsIgnoringAsciiCase(key, name)) return value;
    return std::nullopt;
}

// ---- Selection

SelectionImpl::SelectionImpl(std::shared_ptr<Story> story) : story_(std::move(story)), span_(story_->track(0, 0)) {}

std::string SelectionImpl::Text() const
{
    return story_->text(span_->start, span_->end);
}

namespace {

// The start of the paragraph after the one holding position, or the story's last insertion point.
int nextParagraphStart(const Story& story, int position)
{
    // paragraphs(p, p) gives the paragraph that holds p; when none does, the story's length stands
    // in as the next start.
    const auto here = story.paragraphs(position, position);
    const int next = here.empty() ? story.length() : here.front().end;
    // Capped at length - 1, so in the last paragraph, or where no paragraph holds the position,
    // this returns length - 1.
    return std::min(next, story.length() - 1);
}

int paragraphStart(const Story& story, int position)
{
    const auto here = story.paragraphs(position, position);
    // Where no paragraph holds the position, the story's start is used.
    return here.empty() ? 0 : here.front().start;
}

} // namespace

int SelectionImpl::Move(int unit, int count)
{
    // A zero count returns before the collapse, leaving the span as it is.
    if (count == 0) return 0;
    const int last = story_->length() - 1;
    // Backward moves start from the span's start and forward moves from its end, capped at the
    // last insertion point.
    int position = count < 0 ? span_->start : std::min(span_->end, last);
    int moved = 0;
    switch (unit) {
    case wd::wdStory: {
        const int target = count < 0 ? 0 : last;
        // wdStory reports 1 or -1 for a move and 0 when already there, whatever the size of count.
        moved = target == position ? 0 : (count < 0 ? -1 : 1);
        position = target;
        break;
    }
    case wd::wdCharacter: {
        // Clamped: from position 3 with count -5 the target is 0 and -3 is returned.
        const int target = std::clamp(position + count, 0, last);
        moved = target - position;
        position = target;
        break;
    }
    case wd::wdParagraph:
        for (int step = 0; step < std::abs(count); ++step) {
            // Backward: to the start of the current paragraph when inside it; at a paragraph
            // start, to the start of the paragraph holding position - 1; at 0, nowhere, which ends
            // the loop.
            const int target = count > 0 ? nextParagraphStart(*story_, position)
                                         : (paragraphStart(*story_, position) < position
                                                ? paragraphStart(*story_, position)
                                                : (position > 0 ? paragraphStart(*story_, position - 1) : 0));
            // Stops at the story's edge, so |moved| can be smaller than |count|.
            if (target == position) break;
            position = target;
            moved += count > 0 ? 1 : -1;
        }
        break;
    default:
        // Other units raise before the span is touched.
        refuse("The unit is not valid for this movement.");
    }
    // Every successful move collapses the selection at its new position.
    span_->start = span_->end = position;
    return moved;
}

int SelectionImpl::MoveDown(int unit, int count, int extend)
{
    if (unit != wd::wdParagraph && unit != wd::wdLine) refuse("The unit is not valid for this movement.");
    if (extend != wd::wdMove && extend != wd::wdExtend) refuse("The movement type is not valid.");
    // Without layout, every paragraph is one line.
    int position = span_->end;
    int moved = 0;
    // A zero or negative count moves nothing, and only steps that change the position are counted.
    for (int step = 0; step < count; ++step) {
        const int target = nextParagraphStart(*story_, position);
        if (target == position) break;
        position = target;
        ++moved;
    }
    if (extend == wd::wdExtend) {
        // Extending keeps the start and never lets the end fall before it.
        span_->end = std::max(position, span_->start);
    } else {
        span_->start = span_->end = position;
    }
    return moved;
}

void SelectionImpl::Collapse(int direction)
{
    collapse(*story_, *span_, direction);
}

std::shared_ptr<wd::Find> SelectionImpl::Find()
{
    return std::make_shared<FindImpl>(shared_from_this());
}

void SelectionImpl::InsertFile(const std::string& fileName, const std::string& range, bool, bool, bool)
{
    // The file's paragraphs replace the selected span; the three flags are ignored.
    const auto paragraphs = readRichTextFile(fileName, range);
    story_->replace(*span_, story_->richCells(paragraphs));
}

std::shared_ptr<wd::Range> SelectionImpl::Range()
{
    return makeRange(story_, span_->start, span_->end);
}

bool SelectionImpl::execute(const wd::FindExecuteArgs& args)
{
    const int from = span_->start;
    // A collapsed selection searches on to the end of the story.
    auto window = story_->track(from, span_->start == span_->end ? story_->length() : span_->end);
    // A miss returns false and leaves the selection unchanged.
    auto found = findText(*story_, window->start, window->end, args);
    if (!found) return false;
    // Without replacement, the hit simply becomes the selection.
    if (args.Replace == wd::wdReplaceNone) {
        span_->start = found->first;
        span_->end = found->second;
        return true;
    }
    auto match = story_->track(found->first, found->second);
    // ReplaceWith is UTF-8, decoded once and inserted as plain cells at the match's start.
    const std::u32string replacement = decodeUtf8(args.ReplaceWith);
    story_->replace(*match, story_->plainCells(match->start, replacement));
    // With any other replace mode, only the first match is replaced.
    if (args.Replace == wd::wdReplaceAll) {
        while (true) {
            // Replace-all repeats from the end of the last match until nothing more is found
            // before the window's end; only the last match becomes the selection.
            const auto next = findText(*story_, match->end, window->end, args);
            if (!next) break;
            match = story_->track(next->first, next->second);
            story_->replace(*match, story_->plainCells(match->start, replacement));
        }
    }
    span_->start = match->start;
    span_->end = match->end;
    return true;
}

} // namespace mkw::sim::word
