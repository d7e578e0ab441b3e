#pragma once
// The object-model classes behind the simulated document's members. Internal to the simulation.

#include "sim/word_document.hpp"

#include <array>
#include <optional>

namespace mkw::sim::word {

class RangeImpl : public wd::Range {
public:
    RangeImpl(std::shared_ptr<Story> story, std::shared_ptr<Span> span);
    int Start() const override { return span_->start; }
    int End() const override { return span_->end; }
    std::string Text() const override;
    void SetText(const std::string& text) override;
    std::shared_ptr<wd::ContentControls> ContentControls() override;
    std::shared_ptr<wd::ParagraphFormat> ParagraphFormat() override;
    std::shared_ptr<wd::Paragraphs> Paragraphs() override;
    void SetRange(int start, int end) override;
    void Collapse(int direction) override;
    void InsertParagraphAfter() override;
    void InsertFile(const std::string& fileName, const std::string& range, bool confirmConversions, bool link,
                    bool attachment) override;
    void Delete() override;

    const std::shared_ptr<Story>& story() const { return story_; }
    const std::shared_ptr<Span>& span() const { return span_; }

private:
    std::shared_ptr<Story> story_;
    std::shared_ptr<Span> span_;
};

class ParagraphFormatImpl : public wd::ParagraphFormat {
public:
    ParagraphFormatImpl(std::shared_ptr<Story> story, std::shared_ptr<Span> span)
        : story_(std::move(story)), span_(std::move(span))
    {
    }
    int Alignment() const override;
    void SetAlignment(int alignment) override;

private:
    std::shared_ptr<Story> story_;
    std::shared_ptr<Span> span_;
};

class ParagraphImpl : public wd::Paragraph {
public:
    ParagraphImpl(std::shared_ptr<Story> story, ParagraphSpan paragraph)
        : story_(std::move(story)), paragraph_(paragraph)
    {
    }
    std::shared_ptr<wd::Range> Range() override;

private:
    std::shared_ptr<Story> story_;
    ParagraphSpan paragraph_;
};

class ParagraphsImpl : public wd::Paragraphs {
public:
    ParagraphsImpl(std::shared_ptr<Story> story, std::shared_ptr<Span> span)
        : story_(std::move(story)), span_(std::move(span))
    {
    }
    int Count() const override;
    std::shared_ptr<wd::Paragraph> Item(int index) override;

private:
    // The paragraphs as last listed; listed again only once the story or the span has changed, so that a walk
    // through the collection costs one listing, not one per member.
    const std::vector<ParagraphSpan>& list() const;
    std::shared_ptr<Story> story_;
    std::shared_ptr<Span> span_;
    mutable std::vector<ParagraphSpan> listed_;
    mutable std::optional<std::array<std::uint64_t, 3>> listedAt_; // the story's edits and the span
};

class ContentControlImpl : public wd::ContentControl {
public:
    ContentControlImpl(std::shared_ptr<Story> story, std::shared_ptr<ControlState> state);
    int Type() const override { return live().type; }
    std::string Tag() const override { return live().tag; }
    void SetTag(const std::string& tag) override { live().tag = tag; }
    std::string Title() const override { return live().title; }
    void SetTitle(const std::string& title) override { live().title = title; }
    bool LockContentControl() const override { return live().lockControl; }
    void SetLockContentControl(bool locked) override { live().lockControl = locked; }
    bool LockContents() const override { return live().lockContents; }
    void SetLockContents(bool locked) override { live().lockContents = locked; }
    std::shared_ptr<wd::Range> Range() override;

private:
    ControlState& live() const;
    std::shared_ptr<Story> story_;
    std::shared_ptr<ControlState> state_;
};

// The controls of a document's stories, or of one story within a span (a range's). A document's collection lists its
// stories only when its members are asked for, so that adding a control through it costs the same in a document of
// any size.
class ContentControlsImpl : public wd::ContentControls {
public:
    explicit ContentControlsImpl(std::shared_ptr<Document> document);
    ContentControlsImpl(std::shared_ptr<Story> story, std::shared_ptr<Span> within);
    int Count() const override;
    std::shared_ptr<wd::ContentControl> Item(int index) override;
    std::shared_ptr<wd::ContentControl> Add(int type, const std::shared_ptr<wd::Range>& range) override;

private:
    using Listed = std::vector<std::pair<std::shared_ptr<Story>, std::shared_ptr<ControlState>>>;
    std::vector<std::shared_ptr<Story>> stories() const;
    // The controls as last listed, listed again only once a story or the span has changed.
    const Listed& list() const;
    std::vector<std::uint64_t> listingKey(const std::vector<std::shared_ptr<Story>>& stories) const;
    std::shared_ptr<Document> document_;
    std::shared_ptr<Story> story_;
    std::shared_ptr<Span> within_;
    mutable Listed listed_;
    mutable std::optional<std::vector<std::uint64_t>> listedAt_; // each story's edits, then the span
};

class SelectionImpl : public wd::Selection, public std::enable_shared_from_this<SelectionImpl> {
public:
    explicit SelectionImpl(std::shared_ptr<Story> story);
    int Start() const override { return span_->start; }
    int End() const override { return span_->end; }
    std::string Text() const override;
    int Move(int unit, int count) override;
    int MoveDown(int unit, int count, int extend) override;
    void Collapse(int direction) override;
    std::shared_ptr<wd::Find> Find() override;
    void InsertFile(const std::string& fileName, const std::string& range, bool confirmConversions, bool link,
                    bool attachment) override;
    std::shared_ptr<wd::Range> Range() override;

    // The search of Find.Execute over the selection.
    bool execute(const wd::FindExecuteArgs& args);
    void reset() { span_->start = span_->end = 0; }

private:
    std::shared_ptr<Story> story_;
    std::shared_ptr<Span> span_;
};

} // namespace mkw::sim::word
