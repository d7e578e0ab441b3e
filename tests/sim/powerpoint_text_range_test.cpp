/*
 * Checks the simulated text range over a shared TextStore, which keeps UTF-8 text as runs, each
 * with a character format and a paragraph alignment. A TextRange views part of the store, counting
 * 1-based positions in UTF-16 units. The fixture's whole range spans the store and grows as text
 * is inserted. Characters makes sub-ranges that are clamped to the range and count from their own
 * start. Setters split runs where formatting changes, and inserted text takes the formatting
 * before it.
 */
#include "platform/com.hpp"
#include "sim/powerpoint_text_range.hpp"

#include <gtest/gtest.h>

namespace mkw::sim::powerpoint {
namespace {

using platform::PpParagraphAlignment;

// whole is declared after store so that store exists when whole is built from it.
struct RangeFixture {
    std::shared_ptr<TextStore> store = std::make_shared<TextStore>();
    TextRange whole{store};
};

TEST(PowerPointTextRange, InsertedTextTakesThePrecedingFormattingAndTheWholeRangeGrows)
{
    RangeFixture f;
    f.whole.InsertAfter("Hello");
    auto hello = f.whole.Characters(1, 5);
    hello->SetFontName("Arial");
    hello->SetFontSize(9);
    hello->SetFontBold(1);
    hello->SetFontColorRGB(0x0000FF);
    // " world" takes the format of "Hello", so the store keeps a single run.
    f.whole.InsertAfter(" world");
    EXPECT_EQ(f.whole.Text(), "Hello world");
    CharFormat arial{"Arial", 9, 0x0000FF, 1, 0, 0};
    EXPECT_EQ(f.store->runs(), (std::vector<TextRun>{{"Hello world", arial, PpParagraphAlignment::ppAlignLeft}}));

    // Positions 7 through 11 of "Hello world" are "world", which splits the run in two.
    f.whole.Characters(7, 5)->SetFontItalic(1);
    CharFormat italic = arial;
    italic.italic = 1;
    EXPECT_EQ(f.store->runs(), (std::vector<TextRun>{{"Hello ", arial, PpParagraphAlignment::ppAlignLeft},
                                                     {"world", italic, PpParagraphAlignment::ppAlignLeft}}));
}

TEST(PowerPointTextRange, CharactersCountUtf16UnitsAndAreClampedToTheRange)
{
    RangeFixture f;
    // Half a surrogate pair reads as a lone surrogate (position 4 below); a whole one as the character.
    f.whole.SetText("\xC3\x89T\xF0\x9F\x98\x80!"); // É T 😀 (two units) !
    struct Case {
        long start, length;
        std::string text;
    } cases[] = {
        {1, 1, "\xC3\x89"}, {3, 2, "\xF0\x9F\x98\x80"}, {5, 1, "!"}, {4, 10, "\xED\xB8\x80!"},
        {6, 3, ""},         {0, 2, "\xC3\x89T"},        {2, -1, ""}, {99, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length));
        auto r = f.whole.Characters(c.start, c.length);
        EXPECT_EQ(r->Text(), c.text);
        r->SetFontUnderline(1); // formatting an empty or clamped range stays inside the text
    }
    // A sub-range counts from its own start.
    EXPECT_EQ(f.whole.Characters(2, 4)->Characters(2, 2)->Text(), "\xF0\x9F\x98\x80");
}

TEST(PowerPointTextRange, AlignmentAppliesToEveryParagraphTheRangeTouches)
{
    struct Case {
        long start, length;
        // Positions: a1 b2 \r3 c4 d5 \r6 e7 f8, so {3,2} covers the first paragraph's end mark and
        // "c", touching two paragraphs, and the empty range {8,0} still aligns the paragraph
        // holding position 8.
        std::vector<PpParagraphAlignment> paragraphs; // of "ab\rcd\ref"
    } cases[] = {
        {1,
         1,
         {PpParagraphAlignment::ppAlignRight, PpParagraphAlignment::ppAlignLeft, PpParagraphAlignment::ppAlignLeft}},
        // The end mark of the first paragraph belongs to it.
        {3,
         2,
         {PpParagraphAlignment::ppAlignRight, PpParagraphAlignment::ppAlignRight, PpParagraphAlignment::ppAlignLeft}},
        {4,
         1,
         {PpParagraphAlignment::ppAlignLeft, PpParagraphAlignment::ppAlignRight, PpParagraphAlignment::ppAlignLeft}},
        {8,
         0,
         {PpParagraphAlignment::ppAlignLeft, PpParagraphAlignment::ppAlignLeft, PpParagraphAlignment::ppAlignRight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.length));
        RangeFixture f;
        f.whole.SetText("ab\rcd\ref");
        f.whole.Characters(c.start, c.length)->SetParagraphAlignment(PpParagraphAlignment::ppAlignRight);
        std::vector<PpParagraphAlignment> got;
        for (const TextRun& run : f.store->runs()) {
            std::size_t paragraphs = 0;
            // Each "\r" closes one paragraph, and a run that does not end in "\r" holds one more.
            for (char ch : run.text)
                paragraphs += ch == '\r';
            if (!run.text.empty() && run.text.back() != '\r') ++paragraphs;
            got.insert(got.end(), paragraphs, run.alignment);
        }
        EXPECT_EQ(got, c.paragraphs);
    }
}

TEST(PowerPointTextRange, SetTextReplacesTheRangeAndKeepsTheFirstReplacedFormatting)
{
    RangeFixture f;
    f.whole.SetText("one two three");
    // Positions 5 to 7 are "two".
    auto two = f.whole.Characters(5, 3);
    two->SetFontBold(1);
    // The replacement keeps the bold of the replaced text, and the range shrinks to the new text.
    two->SetText("2");
    EXPECT_EQ(f.whole.Text(), "one 2 three");
    EXPECT_EQ(two->Text(), "2");
    auto runs = f.store->runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "2");
    EXPECT_EQ(runs[1].format.bold, 1);
    // InsertAfter on a sub-range adds at its end and extends that range.
    two->InsertAfter("nd");
    EXPECT_EQ(f.whole.Text(), "one 2nd three");
    EXPECT_EQ(two->Text(), "2nd");
    f.whole.SetText({});
    EXPECT_EQ(f.whole.Text(), "");
    // Emptying the text leaves no runs at all, not one empty run.
    EXPECT_TRUE(f.store->runs().empty());
}

TEST(PowerPointTextRange, RefusesValuesTheHostRefuses)
{
    RangeFixture f;
    f.whole.SetText("x");
    // Size 0 is refused, and so is a colour above the 24 bits that 0xFFFFFF fills.
    EXPECT_THROW(f.whole.SetFontSize(0), platform::ComError);
    EXPECT_THROW(f.whole.SetFontColorRGB(0x1000000), platform::ComError);
    // A refused setter leaves the format at its default.
    EXPECT_EQ(f.store->runs().at(0).format, CharFormat{});
}

} // namespace
} // namespace mkw::sim::powerpoint
