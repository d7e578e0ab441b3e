#pragma once

#include "platform/office/application.hpp"
#include "platform/office/document_properties.hpp"

#include <memory>
#include <string>

// The members of the word processor's object model that the add-in uses. Object references are shared pointers;
// collections are indexed from 1, as the host does. A member that the host refuses (an index outside a collection,
// an edit of a locked content control or a protected document, an unreadable file) raises platform::ComError.
//
// Text positions count characters from the start of a story (the main text, or one header or footer); every story
// ends with a paragraph mark, a carriage return, that cannot be deleted.
namespace mkw::platform::word {

// WdCollapseDirection
inline constexpr int wdCollapseEnd = 0;
inline constexpr int wdCollapseStart = 1;
// WdUnits
inline constexpr int wdCharacter = 1;
inline constexpr int wdLine = 5;
inline constexpr int wdParagraph = 4;
inline constexpr int wdStory = 6;
// WdMovementType
inline constexpr int wdMove = 0;
inline constexpr int wdExtend = 1;
// WdFindWrap
inline constexpr int wdFindStop = 0;
inline constexpr int wdFindContinue = 1;
// WdReplace
inline constexpr int wdReplaceNone = 0;
inline constexpr int wdReplaceOne = 1;
inline constexpr int wdReplaceAll = 2;
// WdProtectionType
inline constexpr int wdNoProtection = -1;
inline constexpr int wdAllowOnlyRevisions = 0;
inline constexpr int wdAllowOnlyComments = 1;
inline constexpr int wdAllowOnlyFormFields = 2;
inline constexpr int wdAllowOnlyReading = 3;
// WdContentControlType
inline constexpr int wdContentControlRichText = 0;
inline constexpr int wdContentControlText = 1;
// WdParagraphAlignment
inline constexpr int wdAlignParagraphLeft = 0;
inline constexpr int wdAlignParagraphCenter = 1;
inline constexpr int wdAlignParagraphRight = 2;
inline constexpr int wdAlignParagraphJustify = 3;
// WdHeaderFooterIndex
inline constexpr int wdHeaderFooterPrimary = 1;
inline constexpr int wdHeaderFooterFirstPage = 2;
inline constexpr int wdHeaderFooterEvenPages = 3;

class Range;
class ContentControls;

class ParagraphFormat {
public:
    virtual ~ParagraphFormat() = default;
    // Alignment of the paragraphs the range touches; reading a mixed range gives that of the first.
    virtual int Alignment() const = 0;
    virtual void SetAlignment(int alignment) = 0;
};

class Paragraph {
public:
    virtual ~Paragraph() = default;
    // The paragraph's text with its closing paragraph mark.
    virtual std::shared_ptr<word::Range> Range() = 0;
};

class Paragraphs {
public:
    virtual ~Paragraphs() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Paragraph> Item(int index) = 0;
};

// A span of one story. It follows the edits made elsewhere in the story, as the host's ranges do.
class Range {
public:
    virtual ~Range() = default;
    virtual int Start() const = 0;
    virtual int End() const = 0;
    // The characters of the span, UTF-8, paragraph marks as carriage returns.
    virtual std::string Text() const = 0;
    // Replaces the span by text (CR starts a new paragraph); the range then holds the new text.
    virtual void SetText(const std::string& text) = 0;

    virtual std::shared_ptr<word::ContentControls> ContentControls() = 0;
    virtual std::shared_ptr<word::ParagraphFormat> ParagraphFormat() = 0;
    virtual std::shared_ptr<word::Paragraphs> Paragraphs() = 0;

    // Makes the range span [start, end) of its story; positions outside the story are taken to its ends.
    virtual void SetRange(int start, int end) = 0;
    // Shrinks the range to its start (wdCollapseStart) or its end (wdCollapseEnd). A range that ends with the
    // story's last paragraph mark collapses to just before that mark.
    virtual void Collapse(int direction) = 0;
    // Adds a paragraph mark at the end of the range; the range grows to hold it.
    virtual void InsertParagraphAfter() = 0;
    // Replaces the span by the content of a rich-text file, each of its paragraphs closed by a paragraph mark; the
    // range then holds what was inserted. `range` names a bookmark of the file; empty for the whole file.
    virtual void InsertFile(const std::string& fileName, const std::string& range, bool confirmConversions, bool link,
                            bool attachment) = 0;
    // Deletes the span. Deleting the last paragraph of a story removes it with the mark before it.
    virtual void Delete() = 0;
};

class ContentControl {
public:
    virtual ~ContentControl() = default;
    virtual int Type() const = 0;
    virtual std::string Tag() const = 0;
    virtual void SetTag(const std::string& tag) = 0;
    virtual std::string Title() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // true: the control cannot be deleted.
    virtual bool LockContentControl() const = 0;
    virtual void SetLockContentControl(bool locked) = 0;
    // true: the control's content cannot be edited.
    virtual bool LockContents() const = 0;
    virtual void SetLockContents(bool locked) = 0;
    // The control's content; edits through this range stay inside the control.
    virtual std::shared_ptr<word::Range> Range() = 0;
};

// The controls of a document or of a range, in the order they stand in their story.
class ContentControls {
public:
    virtual ~ContentControls() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<ContentControl> Item(int index) = 0;
    // A new control of the given type around the range (a range that ends with a paragraph mark leaves the mark
    // outside the control).
    virtual std::shared_ptr<ContentControl> Add(int type, const std::shared_ptr<word::Range>& range) = 0;
};

class HeaderFooter {
public:
    virtual ~HeaderFooter() = default;
    // The whole story of this header or footer.
    virtual std::shared_ptr<word::Range> Range() = 0;
};

// A section's headers or footers, by wdHeaderFooterIndex (1 primary, 2 first page, 3 even pages).
class HeadersFooters {
public:
    virtual ~HeadersFooters() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<HeaderFooter> Item(int index) = 0;
};

class Section {
public:
    virtual ~Section() = default;
    virtual std::shared_ptr<HeadersFooters> Headers() = 0;
    virtual std::shared_ptr<HeadersFooters> Footers() = 0;
};

class Sections {
public:
    virtual ~Sections() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Section> Item(int index) = 0;
};

class Variable {
public:
    virtual ~Variable() = default;
    virtual std::string Name() const = 0;
    virtual std::string Value() const = 0;
    virtual void SetValue(const std::string& value) = 0;
};

// The document's variables by name (compared ignoring letter case). Item of a missing name gives a variable that
// comes into being when its value is first set; reading its value before raises.
class Variables {
public:
    virtual ~Variables() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Variable> Item(const std::string& name) = 0;
};

// The arguments of Find.Execute, in the host's order.
struct FindExecuteArgs {
    std::string FindText;
    bool MatchCase = false;
    bool MatchWholeWord = false;
    bool MatchWildcards = false;
    bool MatchSoundsLike = false;
    bool MatchAllWordForms = false;
    bool Forward = true;
    int Wrap = wdFindStop;
    bool Format = false;
    std::string ReplaceWith;
    int Replace = wdReplaceNone;
    bool MatchKashida = false;
    bool MatchDiacritics = false;
    bool MatchAlefHamza = false;
    bool MatchControl = false;
};

// Text search within a selection. With wildcards the text is a pattern: ? any character, * any run of characters,
// [abc] [a-z] [!abc] a set, {n} {n,} {n,m} and @ repeat what precedes, < and > word starts and ends, ( ) groups,
// \ takes the next character literally, ^n the character of code n. Wildcard searches always match case.
class Find {
public:
    virtual ~Find() = default;
    virtual void ClearFormatting() = 0;
    // true when the text was found; the selection then holds the match (or its replacement). A find text of more
    // than 255 characters, or a pattern that is not valid, raises.
    virtual bool Execute(const FindExecuteArgs& args) = 0;
};

// The insertion point or highlighted span of a window.
class Selection {
public:
    virtual ~Selection() = default;
    virtual int Start() const = 0;
    virtual int End() const = 0;
    virtual std::string Text() const = 0;
    // Moves the collapsed selection by count units (wdCharacter, wdParagraph, wdStory; negative goes back); the
    // result is the number of units moved.
    virtual int Move(int unit, int count) = 0;
    // Moves (wdMove) or extends (wdExtend) the end down by count paragraphs or lines; the result is the number moved.
    virtual int MoveDown(int unit, int count, int extend) = 0;
    virtual void Collapse(int direction) = 0;
    virtual std::shared_ptr<word::Find> Find() = 0;
    // Replaces the selection by the content of a rich-text file; afterwards the selection holds what was inserted.
    virtual void InsertFile(const std::string& fileName, const std::string& range, bool confirmConversions, bool link,
                            bool attachment) = 0;
    virtual std::shared_ptr<word::Range> Range() = 0;
};

class Window {
public:
    virtual ~Window() = default;
    virtual std::shared_ptr<word::Selection> Selection() = 0;
};

class Windows {
public:
    virtual ~Windows() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Window> Item(int index) = 0;
};

class Document {
public:
    virtual ~Document() = default;
    virtual std::string Name() const = 0;
    virtual std::string FullName() const = 0;

    // Document properties: the built-in set by index (Title 1, Subject 2, Author 3, Keywords 4, Comments 5,
    // LastAuthor 7, Category 18, Format 19, Manager 20, Company 21).
    virtual std::shared_ptr<DocumentProperties> BuiltInDocumentProperties() = 0;
    virtual std::shared_ptr<word::Sections> Sections() = 0;
    // Every content control of the document, main text first, then the headers and footers.
    virtual std::shared_ptr<word::ContentControls> ContentControls() = 0;
    virtual std::shared_ptr<word::Variables> Variables() = 0;
    virtual std::shared_ptr<word::Windows> Windows() = 0;
    // The main text.
    virtual std::shared_ptr<word::Range> Content() = 0;
    // wdNoProtection, or the kind of protection that makes the document read-only in part or whole.
    virtual int ProtectionType() const = 0;
    // Saving and fixed-format export
    static constexpr int wdExportFormatPDF = 17;
    static constexpr int wdExportOptimizeForPrint = 0;
    static constexpr int wdExportAllDocument = 0;
    static constexpr int wdExportDocumentContent = 0;
    static constexpr int wdExportCreateNoBookmarks = 0;
    // The arguments of ExportAsFixedFormat, by their names.
    struct ExportOptions {
        std::string OutputFileName;
        int ExportFormat = wdExportFormatPDF;
        bool OpenAfterExport = false;
        int OptimizeFor = wdExportOptimizeForPrint;
        int Range = wdExportAllDocument;
        int From = 1;
        int To = 1;
        int Item = wdExportDocumentContent;
        bool IncludeDocProps = false;
        bool KeepIRM = true;
        int CreateBookmarks = wdExportCreateNoBookmarks;
        bool DocStructureTags = true;
        bool BitmapMissingFonts = true;
        bool UseISO19005_1 = false;
    };
    // Saves under the current file name; a document never saved stays unsaved (no file name is asked here).
    virtual void Save() = 0;
    virtual bool Saved() const = 0;
    // The folder of the saved file; empty until the document was saved.
    virtual std::string Path() const = 0;
    // Renders the document into a file; raises ComError when it cannot.
    virtual void ExportAsFixedFormat(const ExportOptions& options) = 0;
};

class ApplicationEvents {
public:
    virtual ~ApplicationEvents() = default;
    virtual void NewDocument(const std::shared_ptr<Document>&) {}
    virtual void DocumentBeforeSave(const std::shared_ptr<Document>&, bool& /*saveAsUI*/, bool& /*cancel*/) {}
    virtual void DocumentBeforePrint(const std::shared_ptr<Document>&, bool& /*cancel*/) {}
};

class Application : public OfficeApplication {
public:
    HostType hostType() const override { return HostType::Word; }
    Application* asWord() override { return this; }

    // The document of the active window; raises when no document is open.
    virtual std::shared_ptr<Document> ActiveDocument() = 0;

    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;
};

} // namespace mkw::platform::word
