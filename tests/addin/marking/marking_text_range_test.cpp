/*
 * Tests buildMarkingTextRange, which writes the composed marking into a host text range. It
 * empties the range, appends each piece, and then formats that piece's characters with its group's
 * colour, font, size, styles and paragraph alignment, using 1-based positions counted in UTF-16
 * units. RecordingRange logs each call together with the characters it targets, and groupCalls
 * builds the calls expected for one group. The last tests run the same markings into the simulated
 * PowerPoint range to check the formatting that results.
 */
#include "addin/marking/marking_fixture.hpp"
#include "platform/text_range.hpp"
#include "sim/powerpoint_text_range.hpp"

#include "json/unicode.hpp"
#include <gtest/gtest.h>
#include <memory>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;

// A text range that keeps its text and records every formatting call with the characters it applies to.
class RecordingRange : public platform::TextRange {
public:
    // State shared by all ranges derived from one RecordingRange, so calls on a Characters
    // sub-range go to the same text and log.
    struct Shared {
        std::string text;
        std::vector<std::string> log;
    };
    explicit RecordingRange(std::shared_ptr<Shared> shared, long start = 0, long length = -1)
        : shared_(std::move(shared)), start_(start), length_(length)
    {
    }
    std::string Text() const override { return shared_->text; }
    void SetText(const std::string& text) override
    {
        shared_->text = text;
        shared_->log.push_back("text=" + text);
    }
    // Appending is not logged, so the log holds only the initial text replacement and the
    // formatting calls.
    void InsertAfter(const std::string& text) override { shared_->text += text; }
    // Fails the test if a sub-range ends past the text, which only holds when each piece is
    // appended before it is formatted.
    std::unique_ptr<TextRange> Characters(long start, long length) override
    {
        EXPECT_LE(start + length - 1, static_cast<long>(json::utf16_length(shared_->text)));
        return std::make_unique<RecordingRange>(shared_, start, length);
    }
    void SetFontColorRGB(std::uint32_t rgb) override { record("color", std::to_string(rgb)); }
    void SetFontName(const std::string& name) override { record("font", name); }
    // Sizes are logged as whole points.
    void SetFontSize(double points) override { record("size", std::to_string(static_cast<int>(points))); }
    void SetFontBold(int state) override { record("bold", std::to_string(state)); }
    void SetFontItalic(int state) override { record("italic", std::to_string(state)); }
    void SetFontUnderline(int state) override { record("underline", std::to_string(state)); }
    void SetParagraphAlignment(platform::PpParagraphAlignment a) override
    {
        record("align", std::to_string(static_cast<int>(a)));
    }

private:
    // Each entry reads "start+length what=value", the same form groupCalls produces.
    void record(const std::string& what, const std::string& value)
    {
        shared_->log.push_back(std::to_string(start_) + "+" + std::to_string(length_) + " " + what + "=" + value);
    }
    std::shared_ptr<Shared> shared_;
    long start_;
    long length_;
};

// Builds the calls expected for one piece, in the order the code issues them. Font and size are
// left out when empty, because a group without them makes no such call.
std::vector<std::string> groupCalls(const std::string& at, const std::string& color, const std::string& font,
                                    const std::string& size, int b, int i, int u, int align)
{
    std::vector<std::string> out{at + " color=" + color};
    if (!font.empty()) out.push_back(at + " font=" + font);
    if (!size.empty()) out.push_back(at + " size=" + size);
    out.push_back(at + " bold=" + std::to_string(b));
    out.push_back(at + " italic=" + std::to_string(i));
    out.push_back(at + " underline=" + std::to_string(u));
    out.push_back(at + " align=" + std::to_string(align));
    return out;
}

// The log opens with "text=" from emptying the old marking, and each group's range follows the
// previous one. "Slide: [" is 1+8, the 23-unit classification starts at 9 and the 12-unit release
// part at 32. Each translation piece counts its leading "\r": 39 units from 44 and 18 units from
// 83. "END" adds no calls. Colours are logged in decimal, styles as 0 or 1, and alignment as the
// enum's integer value.
TEST(TextRangeMarking, AppendsEachPieceWithItsGroupFormat)
{
    MarkingSetup s;
    s.format.app = "PowerPoint";
    s.form.selectClassification(1);
    s.form.setRelChecked(1, true);
    s.form.buildMarking();

    auto shared = std::make_shared<RecordingRange::Shared>();
    shared->text = "old marking";
    RecordingRange tr(shared);
    s.form.buildMarkingTextRange(tr);

    EXPECT_EQ(shared->text, "Slide: [RESTRICTED] (SENSITIVE) REL TO CAN.\rDIFFUSION RESTREINTE DIFFUSION CANADA!\r"
                            "VS FREIGABE CAN2#\rEND");
    std::vector<std::string> expected{"text="};
    for (const auto& calls : {
             groupCalls("1+8", std::to_string(0x123456), "Arial", "9", 0, 0, 0, 1),
             groupCalls("9+23", std::to_string(testing::clRed), "Times New Roman", "14", 1, 0, 0, 2),
             groupCalls("32+12", std::to_string(0x00FF00), "Courier New", "10", 0, 1, 1, 3),
             // Strikeout is not a text-range style.
             groupCalls("44+39", std::to_string(testing::clRed), "Verdana", "11", 0, 0, 0, 2),
             // No font and no size configured: the range keeps its own.
             groupCalls("83+18", std::to_string(testing::clRed), "", "", 0, 0, 0, 1),
         }) {
        expected.insert(expected.end(), calls.begin(), calls.end());
    }
    EXPECT_EQ(shared->log, expected);
}

// A classification of characters outside the basic plane, and nothing around it but its closing bracket.
void prepareWideCharacterMarking(MarkingSetup& s)
{
    // Clearing the app, the text before the classification and its closing text, and turning off
    // both translation lines, leaves the label and "]" as the only non-empty pieces.
    s.format.app = "";
    s.format.beforeClass = "";
    s.switches = {false, false};
    s.format.afterComplClass = "";
    s.form.addClassification({"\xC3\x89T\xF0\x9F\x98\x80", "", 0x0000FF, true, "", "", "", "E", "1", "1"});
}

// The empty opening piece makes no calls, so log[1] is the classification's colour call, which
// starts at 1 and counts 5 UTF-16 units.
TEST(TextRangeMarking, CountsCharactersInUtf16UnitsAndSkipsEmptyPieces)
{
    MarkingSetup s;
    prepareWideCharacterMarking(s);
    s.form.selectClassification(4);
    s.form.buildMarking();

    auto shared = std::make_shared<RecordingRange::Shared>();
    RecordingRange tr(shared);
    s.form.buildMarkingTextRange(tr);
    EXPECT_EQ(shared->text, "\xC3\x89T\xF0\x9F\x98\x80]");
    ASSERT_GE(shared->log.size(), 2u);
    EXPECT_EQ(shared->log[1], "1+5 color=255"); // É, T, two surrogates, ]
}

// An empty label followed by "<br>" leaves nothing to append: the range is emptied and no
// formatting follows.
TEST(TextRangeMarking, AnEmptyClassificationLineLeavesTheRangeEmpty)
{
    MarkingSetup s;
    s.format.afterClass = "<br>";
    s.form.addClassification({"", "", 0, true, "", "", "", "E", "1", "1"});
    s.form.selectClassification(4);
    s.form.buildMarking();
    auto shared = std::make_shared<RecordingRange::Shared>();
    RecordingRange tr(shared);
    s.form.buildMarkingTextRange(tr);
    EXPECT_EQ(shared->text, "");
    EXPECT_EQ(shared->log.back(), "text=");
}

using sim::powerpoint::CharFormat;
using sim::powerpoint::TextRun;
using PA = platform::PpParagraphAlignment;

// The same compositions written into the simulated host's text range: what a slide then shows.
TEST(TextRangeMarking, TheSimulatedHostRangeShowsEachPieceInItsGroupFormat)
{
    // The range starts with old text, which the build replaces.
    MarkingSetup s;
    s.format.app = "PowerPoint";
    s.form.selectClassification(1);
    s.form.setRelChecked(1, true);
    s.form.buildMarking();

    auto store = std::make_shared<sim::powerpoint::TextStore>();
    store->insert(0, "old marking");
    sim::powerpoint::TextRange tr(store);
    s.form.buildMarkingTextRange(tr);

    // CharFormat lists font, size and colour, then bold, italic and underline as 0 or 1, in the
    // same order as groupCalls. Adjacent pieces with the same format and alignment come back as a
    // single run.
    const CharFormat before{"Arial", 9, 0x123456, 0, 0, 0};
    const CharFormat cls{"Times New Roman", 14, testing::clRed, 1, 0, 0};
    const CharFormat rel{"Courier New", 10, 0x00FF00, 0, 1, 1};
    // The second translation group has no font or size and keeps the first one's; "END" takes what precedes it.
    const CharFormat trans{"Verdana", 11, testing::clRed, 0, 0, 0};
    // A piece that begins with a line break also aligns the paragraph that the break ends: the first translation
    // centres the first line, the second translation sets the second line left.
    EXPECT_EQ(store->runs(),
              (std::vector<TextRun>{
                  {"Slide: [", before, PA::ppAlignCenter},
                  {"RESTRICTED] (SENSITIVE)", cls, PA::ppAlignCenter},
                  {" REL TO CAN.", rel, PA::ppAlignCenter},
                  {"\r", trans, PA::ppAlignCenter},
                  {"DIFFUSION RESTREINTE DIFFUSION CANADA!\rVS FREIGABE CAN2#\rEND", trans, PA::ppAlignLeft},
              }));
}

// The first build gives one run holding the label and "]" in the classification's format. The
// second build goes into the same range with an empty classification and empties it.
TEST(TextRangeMarking, TheSimulatedHostRangeCountsUtf16UnitsAndEmptiesForAnEmptyClassification)
{
    MarkingSetup s;
    prepareWideCharacterMarking(s);
    s.form.addClassification({"", "", 0, true, "", "", "", "F", "1", "1"});
    s.form.selectClassification(4);
    s.form.buildMarking();
    auto store = std::make_shared<sim::powerpoint::TextStore>();
    sim::powerpoint::TextRange tr(store);
    s.form.buildMarkingTextRange(tr);
    EXPECT_EQ(store->runs(),
              (std::vector<TextRun>{
                  {"\xC3\x89T\xF0\x9F\x98\x80]", {"Times New Roman", 14, 0x0000FF, 1, 0, 0}, PA::ppAlignCenter}}));

    s.format.afterClass = "<br>";
    s.form.selectClassification(5);
    s.form.buildMarking();
    s.form.buildMarkingTextRange(tr);
    EXPECT_EQ(store->text(), "");
}

} // namespace
} // namespace mkw::addin
