#pragma once
// A simulated word-processor document: its main text, its sections with three headers and three footers each, its
// content controls, variables and one window with a selection. It can be made on its own (the mail host's editor
// of a mail body is one) and inspected by text, by formatted runs and by a readable dump.

#include "platform/office/word.hpp"
#include "sim/builtin_document_properties.hpp"
#include "sim/pdf_saved_file.hpp"
#include "sim/word_story.hpp"

#include <array>
#include <optional>
#include <utility>

namespace mkw::sim::word {

namespace wd = platform::word;

class Document : public wd::Document, public std::enable_shared_from_this<Document> {
public:
    // A document with one section, an empty main text and empty headers and footers. Make it with make_shared.
    explicit Document(std::string name);

    std::string Name() const override { return file.name(name_); }
    std::string FullName() const override { return file.fullName(name_); }
    std::shared_ptr<wd::Sections> Sections() override;
    std::shared_ptr<wd::ContentControls> ContentControls() override;
    std::shared_ptr<wd::Variables> Variables() override;
    std::shared_ptr<wd::Windows> Windows() override;
    std::shared_ptr<wd::Range> Content() override;
    int ProtectionType() const override { return state_->protection; }
    std::shared_ptr<platform::DocumentProperties> BuiltInDocumentProperties() override { return builtIn; }

    // Building and inspecting.
    // Replaces the main text (CR or LF starts a paragraph) in the default format; the selection goes to the start.
    void setText(const std::string& text);
    void setRich(const std::vector<RichParagraph>& paragraphs);
    std::string text() const { return main_->text(); }
    std::string dump() const { return main_->dump(); }
    Story& mainStory() { return *main_; }
    void addSection();
    int sectionCount() const { return static_cast<int>(sections_.size()); }
    // The stories of section (1-based) by wdHeaderFooterIndex; raises ComError outside the document's sections.
    Story& header(int section, int index);
    Story& footer(int section, int index);
    void setProtection(int protectionType) { state_->protection = protectionType; }
    std::optional<std::string> variable(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& variables() const { return *variables_; }
    // The selection of the document's window.
    std::shared_ptr<wd::Selection> selection();

    int saves = 0;
    int prints = 0;

    // Saving and fixed-format export
    void Save() override { file.save(); }
    bool Saved() const override { return file.saved; }
    std::string Path() const override { return file.folder.string(); }
    void ExportAsFixedFormat(const ExportOptions& options) override;
    SavedFile file;
    std::optional<ExportOptions> lastExport;

    // The built-in document properties, in index order; tests and scenarios reach them directly.
    std::shared_ptr<DocumentProperties> builtIn = newBuiltInDocumentProperties();

    struct SectionStories {
        std::array<std::shared_ptr<Story>, 3> headers;
        std::array<std::shared_ptr<Story>, 3> footers;
    };
    std::vector<std::shared_ptr<Story>> stories() const;
    // Whether the story is one of this document's.
    bool holds(const Story& story) const;
    const std::vector<SectionStories>& sections() const { return sections_; }

private:
    std::string name_;
    std::shared_ptr<DocumentState> state_;
    std::shared_ptr<Story> main_;
    std::vector<SectionStories> sections_;
    std::shared_ptr<std::vector<std::pair<std::string, std::string>>> variables_;
    std::shared_ptr<wd::Selection> selection_;
};

// The object-model view of a span of a story, as the document's members hand it out.
std::shared_ptr<wd::Range> makeRange(const std::shared_ptr<Story>& story, int start, int end,
                                     std::shared_ptr<ControlState> control = nullptr);

// The paragraphs of a rich-text file, as Range.InsertFile and Selection.InsertFile read it; raises ComError when
// the file cannot be read or is not well-formed rich text.
std::vector<RichParagraph> readRichTextFile(const std::string& fileName, const std::string& range);

} // namespace mkw::sim::word
