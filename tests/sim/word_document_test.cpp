// The simulated word-processor document: stories that follow edits, content controls and their locks, variables,
// the window's selection with its movements and search, and rich-text insertion.

#include "platform/com.hpp"
#include "sim/word_app.hpp"
#include "sim/word_find.hpp"
#include "text/line_breaks.hpp"
#include "word_fixture.hpp"

#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>

namespace mkw::sim::word {
namespace {

using platform::ComError;
namespace wdc = platform::word;

// Two centred paragraphs in Tahoma: "TOP" in red and bold, then "SECRET" in plain black. \fs16 is
// in half points, so the dumps show size 8.
constexpr const char* kMarking = "{\\rtf1{\\fonttbl{\\f0 Tahoma;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                                 "\\pard\\qc\\plain\\f0\\fs16\\cf1\\b TOP\\par\n\\pard\\qc\\plain\\f0\\fs16 SECRET}";
// One centred paragraph with no font table, so it takes the defaults that the dumps show as Times
// New Roman 12.
constexpr const char* kOther = "{\\rtf1\\pard\\qc NEW}";
// A marking whose last line is empty, as one that ends with a line break.
constexpr const char* kEndsEmpty = "{\\rtf1\\pard\\qc LAST\\par\\pard\\ql}";

// A new document, folder and set of files for each test. folder is declared before the three
// paths, so it exists when their initialisers write into it.
class WordDocumentTest : public ::testing::Test {
protected:
    std::shared_ptr<Document> doc = std::make_shared<Document>("Doc1");
    testing::TempFolder folder;
    std::string marking = folder.write("marking.rtf", kMarking);
    std::string other = folder.write("other.rtf", kOther);
    std::string endsEmpty = folder.write("ends-empty.rtf", kEndsEmpty);

    // Returns a new range over the primary header or footer of section 1. Each call spans the
    // story as it stands after earlier edits.
    std::shared_ptr<wdc::Range> story(bool header) const
    {
        auto hf = header ? doc->Sections()->Item(1)->Headers() : doc->Sections()->Item(1)->Footers();
        return hf->Item(wdc::wdHeaderFooterPrimary)->Range();
    }

    // Writes a control into a header or footer the way the add-in marks documents: a new paragraph, a control in
    // it filled from the file, then the paragraph the insertion leaves behind removed; or, when the story has a
    // control already, its content replaced.
    void mark(bool header, const std::string& file)
    {
        auto r = story(header);
        std::shared_ptr<wdc::ContentControl> cc;
        // A story without a control gets a new paragraph: at the top of a header, or at the bottom
        // of a footer. The control is then made over it.
        if (r->ContentControls()->Count() == 0) {
            if (header) {
                r->Collapse(wdc::wdCollapseStart);
                r->InsertParagraphAfter();
            } else {
                r->InsertParagraphAfter();
                r->Collapse(wdc::wdCollapseEnd);
            }
            r->ParagraphFormat()->SetAlignment(wdc::wdAlignParagraphCenter);
            cc = doc->ContentControls()->Add(wdc::wdContentControlRichText, r);
        } else {
            // The locks are lifted before the content is replaced, because a locked control
            // refuses InsertFile, as the locking test shows.
            cc = r->ContentControls()->Item(1);
            cc->SetLockContents(false);
            cc->SetLockContentControl(false);
        }
        cc->Range()->InsertFile(file, "", false, false, false);
        if (header) {
            auto h = story(true);
            // The control starts at a header's first paragraph, so the paragraph after its own is
            // the one left behind. With the two-paragraph marking that is paragraph 3.
            h->Paragraphs()->Item(cc->Range()->Paragraphs()->Count() + 1)->Range()->Delete();
        } else {
            auto f = story(false);
            // In a footer the leftover paragraph is the story's last one, below the control.
            f->Paragraphs()->Item(f->Paragraphs()->Count())->Range()->Delete();
        }
        cc->SetTag("Tag");
        // Both locks are set again after the edit. From then on the control can be neither deleted
        // nor changed until each is lifted.
        cc->SetLockContentControl(true);
        cc->SetLockContents(true);
    }
};

TEST_F(WordDocumentTest, MarkingAHeaderAndFooterTwiceKeepsOneControlAndTheOtherText)
{
    // Alignment 0 dumps as "left" and 2 as "right". The text set here must survive every marking.
    doc->header(1, 1).setRich({{0, {{"Header text", {}}}}});
    doc->footer(1, 1).setRich({{2, {{"Footer text", {}}}}});
    // Four rounds, the third with a different file. Each later round replaces the control's
    // content instead of adding a second control, and the last round puts back the two-paragraph
    // marking.
    for (const auto* file : {&marking, &marking, &other, &marking}) {
        mark(true, *file);
        mark(false, *file);
    }
    EXPECT_EQ(doc->header(1, 1).dump(), "centre: [control \"Tag\" \"\" locked read-only: {Tahoma 8 #ff0000 b}TOP\n"
                                        "centre: {Tahoma 8 #000000}SECRET]\n"
                                        "left: {Times New Roman 12 #000000}Header text\n");
    EXPECT_EQ(doc->footer(1, 1).dump(), "right: {Times New Roman 12 #000000}Footer text\n"
                                        "centre: [control \"Tag\" \"\" locked read-only: {Tahoma 8 #ff0000 b}TOP\n"
                                        "centre: {Tahoma 8 #000000}SECRET]\n");
    // One control per story after four rounds: one in the header and one in the footer.
    EXPECT_EQ(doc->ContentControls()->Count(), 2);
    // Paragraphs inside a control's text are joined by \r, and the control's last paragraph mark
    // is not part of it.
    EXPECT_EQ(doc->ContentControls()->Item(1)->Range()->Text(), "TOP\rSECRET");
}

TEST_F(WordDocumentTest, AControlKeepsAnEmptyLastLineThroughLaterEdits)
{
    doc->header(1, 1).setRich({{0, {{"Header text", {}}}}});
    doc->footer(1, 1).setRich({{2, {{"Footer text", {}}}}});
    // The file has no font table, so its text takes the default font. Its empty last line shows in
    // the dumps as a closing bracket with nothing before it.
    const std::string control = "centre: [control \"Tag\" \"\" locked read-only: {Times New Roman 12 #000000}LAST\n";
    for (int round = 0; round < 3; ++round) {
        mark(true, endsEmpty);
        mark(false, endsEmpty);
        EXPECT_EQ(doc->header(1, 1).dump(), control + "centre: ]\nleft: {Times New Roman 12 #000000}Header text\n");
        EXPECT_EQ(doc->footer(1, 1).dump(), "right: {Times New Roman 12 #000000}Footer text\n" + control + "left: ]\n");
    }
    // Unlike the marking, this control's text keeps the \r of its empty last line.
    EXPECT_EQ(doc->ContentControls()->Item(1)->Range()->Text(), "LAST\r");
    // An edit elsewhere leaves the control's empty line in it.
    story(true)->Paragraphs()->Item(3)->Range()->SetText("Other\r");
    EXPECT_EQ(doc->ContentControls()->Item(1)->Range()->Text(), "LAST\r");
}

TEST_F(WordDocumentTest, LockedControlsRefuseEditsAsTheHostDoes)
{
    mark(true, marking);
    auto cc = story(true)->ContentControls()->Item(1);
    auto content = cc->Range();
    const std::string before = doc->header(1, 1).dump();
    // Each refused edit changes nothing.
    EXPECT_THROW(content->InsertFile(other, "", false, false, false), ComError);
    EXPECT_THROW(content->SetText("x"), ComError);
    EXPECT_THROW(content->Delete(), ComError);
    EXPECT_THROW(content->ParagraphFormat()->SetAlignment(wdc::wdAlignParagraphLeft), ComError);
    EXPECT_THROW(story(true)->Delete(), ComError); // would delete the control
    EXPECT_EQ(doc->header(1, 1).dump(), before);

    // Contents unlocked: the content can change, the control still cannot go.
    cc->SetLockContents(false);
    content->SetText("edited");
    EXPECT_EQ(cc->Range()->Text(), "edited");
    EXPECT_THROW(story(true)->Delete(), ComError);
    cc->SetLockContentControl(false);
    story(true)->Delete();
    EXPECT_EQ(story(true)->ContentControls()->Count(), 0);
    // Once its story is deleted, the control object is left behind, and any call on it throws.
    EXPECT_THROW(cc->Tag(), ComError); // the control is gone
    // A deleted story keeps its final paragraph mark.
    EXPECT_EQ(doc->header(1, 1).text(), "\r");
}

TEST_F(WordDocumentTest, RangesFollowEditsAndParagraphsAreCounted)
{
    // The three paragraphs are separated by \r with no mark at the end. The story adds its own
    // final mark, as the later text checks show.
    doc->setText("one\rtwo\rthree");
    auto content = doc->Content();
    EXPECT_EQ(content->Paragraphs()->Count(), 3);
    auto two = content->Paragraphs()->Item(2)->Range();
    EXPECT_EQ(two->Text(), "two\r");
    // "one\r" becomes "1\r", two characters shorter, so the range of the second paragraph moves
    // from 4 to 2 and keeps its text.
    doc->Content()->Paragraphs()->Item(1)->Range()->SetText("1\r");
    EXPECT_EQ(two->Text(), "two\r"); // moved with the edit before it
    EXPECT_EQ(two->Start(), 2);
    two->Delete();
    EXPECT_EQ(doc->text(), "1\rthree\r");
    // Deleting the last paragraph takes the mark before it; the story keeps its final mark.
    doc->Content()->Paragraphs()->Item(2)->Range()->Delete();
    EXPECT_EQ(doc->text(), "1\r");
    doc->Content()->Delete();
    EXPECT_EQ(doc->text(), "\r");
    // After the content is deleted only one paragraph remains, so asking for a second one throws.
    EXPECT_THROW(doc->Content()->Paragraphs()->Item(2), ComError);
    auto end = doc->Content();
    end->Collapse(wdc::wdCollapseEnd);
    EXPECT_EQ(end->Start(), 0); // before the final mark
}

TEST_F(WordDocumentTest, SectionsHeadersAndVariables)
{
    doc->addSection();
    auto sections = doc->Sections();
    EXPECT_EQ(sections->Count(), 2);
    // Sections are numbered from 1, so 0 and one past the count both throw.
    EXPECT_THROW(sections->Item(3), ComError);
    EXPECT_THROW(sections->Item(0), ComError);
    // Index 4 is past the header and footer kinds, so it throws.
    EXPECT_THROW(sections->Item(2)->Footers()->Item(4), ComError);
    sections->Item(2)->Footers()->Item(wdc::wdHeaderFooterEvenPages)->Range()->SetText("even");
    // The even-pages footer is the one that doc->footer gives under index 3.
    EXPECT_EQ(doc->footer(2, 3).text(), "even\r");

    auto variables = doc->Variables();
    // Getting an item for a name never set does not throw, but reading its value does.
    EXPECT_THROW(variables->Item("xMarkingName")->Value(), ComError);
    variables->Item("xMarkingName")->SetValue("{\"a\":1}");
    variables->Item("XMARKINGNAME")->SetValue("v2"); // names ignore letter case
    EXPECT_EQ(variables->Count(), 1);
    EXPECT_EQ(variables->Item("xmarkingname")->Value(), "v2");
    // The document's own accessor sees the value set through the collection under a different
    // spelling of the name.
    EXPECT_EQ(doc->variable("xMarkingName"), "v2");
}

TEST_F(WordDocumentTest, ProtectionRefusesEveryEdit)
{
    doc->setText("body");
    doc->setProtection(wdc::wdAllowOnlyReading);
    EXPECT_EQ(doc->ProtectionType(), wdc::wdAllowOnlyReading);
    auto selection = doc->Windows()->Item(1)->Selection();
    EXPECT_THROW(selection->InsertFile(marking, "", false, false, false), ComError);
    EXPECT_THROW(doc->Content()->SetText("x"), ComError);
    // Each refused edit leaves the body as it was, with its final mark.
    EXPECT_EQ(doc->text(), "body\r");
}

TEST_F(WordDocumentTest, SelectionMovesSearchesAndInsertsAtTheTop)
{
    doc->setText("TOP\rSECRET\rDear Bob,\rbye");
    auto selection = doc->Windows()->Item(1)->Selection();
    // Moving by the whole story returns the count moved and stops before the final mark, one short
    // of the story's length.
    EXPECT_EQ(selection->Move(wdc::wdStory, 1), 1);
    EXPECT_EQ(selection->Start(), doc->mainStory().length() - 1);
    EXPECT_EQ(selection->Move(wdc::wdStory, -1), -1);
    EXPECT_EQ(selection->Start(), 0);
    // Extending down by two paragraphs covers them from the start, their marks included.
    EXPECT_EQ(selection->MoveDown(wdc::wdParagraph, 2, wdc::wdExtend), 2);
    EXPECT_EQ(selection->Text(), "TOP\rSECRET\r");
    // Moving down from the third paragraph can pass only two more boundaries before the story
    // ends, so it returns 2 instead of 9.
    EXPECT_EQ(selection->MoveDown(wdc::wdParagraph, 9, wdc::wdExtend), 2); // stops in the last paragraph

    // Search only inside the selection; a wildcard search replaces the first match.
    selection->Move(wdc::wdStory, -1);
    selection->MoveDown(wdc::wdParagraph, 2, wdc::wdExtend);
    wdc::FindExecuteArgs find;
    find.FindText = "Dear";
    find.MatchCase = find.MatchWholeWord = find.MatchWildcards = true;
    // "Dear" lies in the third paragraph, outside the selection, so it is not found.
    EXPECT_FALSE(selection->Find()->Execute(find));
    // * matches as few characters as it can, so the pattern matches "TOP\rSEC". With nothing set
    // to replace it with, the match is deleted and "RET" is left.
    find.FindText = "TOP\rSEC*";
    find.Replace = wdc::wdReplaceOne;
    EXPECT_TRUE(selection->Find()->Execute(find));
    EXPECT_EQ(doc->text(), "RET\rDear Bob,\rbye\r");
    selection->Collapse(wdc::wdCollapseStart);
    // The inserted text stays selected: two paragraphs, each with its mark.
    selection->InsertFile(marking, "", false, false, false);
    EXPECT_EQ(selection->Text(), "TOP\rSECRET\r");
    selection->Collapse(wdc::wdCollapseEnd);
    EXPECT_EQ(doc->text(), "TOP\rSECRET\rRET\rDear Bob,\rbye\r");
    // The file's formatting comes along with its text: the first run of the story has the
    // marking's font.
    EXPECT_EQ(doc->mainStory().rich().front().runs.front().format.font, "Tahoma");

    // A file whose group is never closed, a missing file and the story unit with MoveDown each
    // throw a ComError.
    EXPECT_THROW(selection->InsertFile(folder.write("bad.rtf", "{\\rtf1 broken"), "", false, false, false), ComError);
    EXPECT_THROW(selection->InsertFile("/nonexistent/file.rtf", "", false, false, false), ComError);
    EXPECT_THROW(selection->MoveDown(wdc::wdStory, 1, wdc::wdMove), ComError);
}

// A search reads only the selection and the character on either side of it, which the word boundaries look at.
TEST_F(WordDocumentTest, ASearchSeesTheCharactersBesideTheSelection)
{
    // The first "cat" starts at 1, just after an x; the second starts at 5.
    doc->setText("xcat cat");
    auto selection = doc->Windows()->Item(1)->Selection();
    wdc::FindExecuteArgs whole;
    whole.FindText = "cat";
    whole.MatchCase = whole.MatchWholeWord = true;
    wdc::FindExecuteArgs wordStart;
    wordStart.FindText = "<cat";
    wordStart.MatchWildcards = true;
    for (const auto& args : {whole, wordStart}) {
        SCOPED_TRACE(args.FindText);
        selection->Move(wdc::wdStory, -1);
        selection->Move(wdc::wdCharacter, 1);
        // The selection runs from after the x to the end of the paragraph.
        selection->MoveDown(wdc::wdParagraph, 1, wdc::wdExtend); // "cat cat" after the x
        ASSERT_EQ(selection->Start(), 1);
        // The x just before the selection makes the first "cat" part of a longer word. Both a
        // whole-word search and the word-start wildcard < therefore skip it.
        EXPECT_TRUE(selection->Find()->Execute(args));
        EXPECT_EQ(selection->Start(), 5) << "the first cat follows a letter outside the selection";
    }
}

// Plain text takes the paragraphs its line breaks make, as the same lines set as rich text do, whatever stands
// beside a break.
TEST(WordStory, PlainTextBreaksIntoTheParagraphsOfItsLines)
{
    // The texts include every mix of \r, \n and \r\n, breaks with nothing between them, invalid
    // UTF-8 around a break, and a text ending in a break.
    for (const std::string text : {"", "one", "a\r\nb\rc\nd", "\r\r\n\n", "bad\xE2\r\x82utf-8\xC3", "end\r\n"}) {
        std::vector<RichParagraph> lines;
        for (const std::string_view line : mkw::text::splitAtLineBreaks(text))
            lines.push_back({0, line.empty() ? std::vector<RichRun>{} : std::vector<RichRun>{{std::string(line), {}}}});
        Story plain(nullptr);
        plain.setText(text);
        Story rich(nullptr);
        rich.setRich(lines);
        EXPECT_EQ(plain.dump(), rich.dump()) << text;
    }
}

// A story keeps a table of its characters' formats: a text of many formats costs about what a text of one format
// costs, not a search of the table for each run.
TEST(WordStory, ManyFormatsCostAboutWhatOneFormatCosts)
{
    const auto paragraphs = [](bool distinct) {
        // Twenty thousand one-run paragraphs. When distinct is set, each run gets its own colour,
        // so the story has as many formats as runs.
        std::vector<RichParagraph> out(20000);
        for (std::size_t i = 0; i < out.size(); ++i) {
            CharFormat format;
            if (distinct) format.color = static_cast<std::uint32_t>(i);
            out[i].runs.push_back({"a run of text", format});
        }
        return out;
    };
    // Takes the lowest of three processor-time measurements, so one slow round does not decide the
    // result.
    const auto cpuSeconds = [](const std::vector<RichParagraph>& text) {
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            Story story(nullptr);
            const std::clock_t start = std::clock();
            story.setRich(text);
            best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        }
        return best;
    };
    // Ten times the one-format time is allowed, plus 0.01 s. The extra margin covers std::clock's
    // coarse steps when both times are very small.
    EXPECT_LT(cpuSeconds(paragraphs(true)), 10 * cpuSeconds(paragraphs(false)) + 0.01);
}

TEST(WordFind, WildcardAndLiteralSearches)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool wildcards;
        bool matchCase;
        bool wholeWord;
        int start; // -1: not found
        int end;
    } cases[] = {
        {"abc SECRET def", "SECRET", true, true, true, 4, 10},
        {"abc secret def", "SECRET", true, false, false, -1, 0}, // wildcards always match case
        {"abc secret def", "SECRET", false, false, false, 4, 10},
        {"abc SECRETS", "SECRET", false, true, true, -1, 0}, // whole words only
        {"abc SECRETS", "SECRET", true, true, true, 4, 10},  // ignored with wildcards
        {"a1b a22b", "a?b", true, true, false, 0, 3},
        {"xAyyyB AzB", "A*B", true, true, false, 1, 6}, // * takes the fewest characters
        {"cat cot cut", "c[!a]t", true, true, false, 4, 7},
        {"x9 y5", "[a-z][0-9]", true, true, false, 0, 2},
        {"aaab", "a{2}b", true, true, false, 1, 4},
        {"aaab", "a@b", true, true, false, 0, 4},
        {"ab aab aaab", "<a{2,3}b>", true, true, false, 3, 6},
        {"(C) [S]", "\\(C\\) \\[S\\]", true, true, false, 0, 7},
        {"tab\there", "b^9h", true, true, false, 2, 5},
        {"REL TO USA, GBR", "(REL) TO*GBR", true, true, false, 0, 15},
        // A marking's own brackets are pattern syntax: "(X)" is a group and finds "X", not "(X)".
        {"INTERNAL(X)", "INTERNAL(X)", true, true, false, -1, 0},
        {"INTERNALX", "INTERNAL(X)", true, true, false, 0, 9},
    };
    for (const auto& c : cases) {
        // Positions are counted in decoded code points, and end is one past the match: "SECRET" at
        // 4 ends at 10.
        const std::u32string text = decodeUtf8(c.text);
        wdc::FindExecuteArgs args;
        args.FindText = c.pattern;
        args.MatchWildcards = c.wildcards;
        args.MatchCase = c.matchCase;
        args.MatchWholeWord = c.wholeWord;
        // The search covers the whole text, from 0 to its length.
        const auto found = findText(text, 0, static_cast<int>(text.size()), args);
        if (c.start < 0) {
            EXPECT_FALSE(found) << c.pattern << " in " << c.text;
        } else {
            ASSERT_TRUE(found) << c.pattern << " in " << c.text;
            EXPECT_EQ(*found, std::make_pair(c.start, c.end)) << c.pattern << " in " << c.text;
        }
    }
    const std::string tooLong(256, 'a');
    // Each pattern has a fault: an unclosed bracket, brace or group, a count with nothing before
    // it, a lone escape or caret, a reversed range, an unknown caret code, or a length of 256
    // characters.
    for (const char* invalid : {"[abc", "a{2", "{2}", "@", "(a", "a)", "\\", "[z-a]", "^", "^x", tooLong.c_str()}) {
        wdc::FindExecuteArgs args;
        args.FindText = invalid;
        args.MatchWildcards = true;
        EXPECT_THROW(findText(U"text", 0, 4, args), ComError) << invalid;
    }
    // A 255-character pattern is still searched, one shorter than the length refused above. It
    // matches the first 255 characters.
    wdc::FindExecuteArgs longest;
    longest.FindText = std::string(255, 'a');
    const std::u32string many(300, U'a');
    EXPECT_EQ(findText(many, 0, 300, longest), std::make_pair(0, 255));
}

TEST(WordApplication, ActiveDocumentAndEvents)
{
    Application app;
    // With no document open, there is no active document and asking for one throws.
    EXPECT_THROW(app.ActiveDocument(), ComError);
    auto doc = app.newDocument("Doc1");
    EXPECT_EQ(app.ActiveDocument(), doc);
    // save and print each report success and are counted once on the document.
    EXPECT_TRUE(app.save(doc));
    EXPECT_TRUE(app.print(doc));
    EXPECT_EQ(doc->saves, 1);
    EXPECT_EQ(doc->prints, 1);
}

} // namespace
} // namespace mkw::sim::word
