/*
 * Tests the rich-text side of the marking: TRichDocument turns inserted text into paragraphs of
 * formatted runs, toRtf writes such a document as RTF markup, and the form's buildMarking fills
 * its output document group by group. Attributes set on the document apply to the text inserted
 * after them, while an alignment applies to the paragraph that holds the insertion point. The
 * marking tests change the form and format of a MarkingSetup before calling buildMarking, so the
 * expected strings depend on the texts that fixture configures.
 */
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/marking_rtf.hpp"

#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;

struct RunView {
    std::string text;
    std::string font;
    int size;
    TColor color;
    TFontStyles style;
};

std::vector<RunView> runsOf(const TRichParagraph& p)
{
    std::vector<RunView> out;
    for (const auto& r : p.runs)
        out.push_back({r.text, r.format.font, r.format.size, r.format.color, r.format.style});
    return out;
}

// Checks the paragraph's alignment and run count first, and compares the runs pairwise only when
// the counts match; the trace names a failing run by its text.
void expectRuns(const TRichParagraph& p, TAlignment alignment, const std::vector<RunView>& expected)
{
    EXPECT_EQ(p.alignment, alignment);
    const auto runs = runsOf(p);
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].text);
        EXPECT_EQ(runs[i].text, expected[i].text);
        EXPECT_EQ(runs[i].font, expected[i].font);
        EXPECT_EQ(runs[i].size, expected[i].size);
        EXPECT_EQ(runs[i].color, expected[i].color);
        EXPECT_EQ(runs[i].style, expected[i].style);
    }
}

// "\r", "\n" and "\r\n" each end exactly one paragraph, so the first insert yields four paragraphs
// and the lone "\r" a fifth, empty one. Setting the right alignment after "d" changes the
// paragraph holding "d" as well as the new one. plainText joins paragraphs with "\r\n", so the
// empty last paragraph leaves a trailing "\r\n".
TEST(RichDocument, LineBreaksEndParagraphsThatKeepTheAlignment)
{
    TRichDocument d;
    d.setAlignment(TAlignment::taCenter);
    d.insert("a\rb\nc\r\nd");
    d.setAlignment(TAlignment::taRightJustify);
    d.insert("\r");
    ASSERT_EQ(d.paragraphs().size(), 5u);
    EXPECT_EQ(d.paragraphs()[0].alignment, TAlignment::taCenter);
    EXPECT_EQ(d.paragraphs()[2].alignment, TAlignment::taCenter);
    EXPECT_EQ(d.paragraphs()[3].alignment, TAlignment::taRightJustify);
    EXPECT_EQ(d.paragraphs()[4].alignment, TAlignment::taRightJustify);
    EXPECT_EQ(d.plainText(), "a\r\nb\r\nc\r\nd\r\n");
    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.plainText(), "");
}

// An empty font name and sizes of zero or below are ignored, so the run keeps the last valid name
// and size.
TEST(RichDocument, EmptyFontAndZeroSizeKeepTheCurrentAttributes)
{
    TRichDocument d;
    d.setFontName("Arial");
    d.setSize(12);
    d.setFontName("");
    d.setSize(0);
    d.setSize(-3);
    d.insert("x");
    EXPECT_EQ(d.paragraphs()[0].runs[0].format.font, "Arial");
    EXPECT_EQ(d.paragraphs()[0].runs[0].format.size, 12);
}

// Font and colour tables list each value once, in order of first use: Arial is \f0 and the second
// name is \f1, with its braces escaped and its semicolon written as a hex escape. The colour table
// opens with the empty automatic entry, so the first colour is \cf1. TColor keeps red in its low
// byte, so 0x00FF0000 becomes \blue255 and 0x0000FF becomes \red255.
TEST(RtfWriter, PinsTheMarkupTablesAndEscapes)
{
    TRichDocument d;
    d.setFontName("Arial");
    d.setSize(10);
    d.setColor(0x00FF0000); // blue
    d.setStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
    d.setAlignment(TAlignment::taCenter);
    d.insert(" {a\\b} \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\t");
    d.setFontName("We{ir}d;Font");
    d.setStyle({TFontStyle::fsItalic, TFontStyle::fsStrikeOut});
    d.setColor(0x0000FF);
    d.insert("\rz");
    d.setFontName("Arial");
    d.setStyle({});
    d.setColor(0x00FF0000);
    d.setAlignment(TAlignment::taRightJustify);
    d.insert("w");
    const std::string expected = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                                 "{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil We\\{ir\\}d\\'3bFont;}}\n"
                                 "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\n"
                                 "\\pard\\qc\\plain\\f0\\fs20\\cf1\\b\\ul  \\{a\\\\b\\} "
                                 "\\u233?\\u8364?\\u-10179?\\u-8704?\\tab \\par\n"
                                 "\\pard\\qr\\plain\\f1\\fs20\\cf2\\i\\strike z\\plain\\f0\\fs20\\cf1 w\n}\n";
    EXPECT_EQ(toRtf(d), expected);
}

// Even an empty document writes the header, a font table with the default Tahoma, a colour table
// with only its automatic entry, and one left-aligned paragraph with no run.
TEST(RtfWriter, EmptyDocumentIsAValidDocument)
{
    TRichDocument d;
    EXPECT_EQ(toRtf(d), "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fnil Tahoma;}}\n{\\colortbl ;}\n"
                        "\\pard\\ql\n}\n");
}

// Class 1 with release entry 1 checked yields five lines separated by "\r", and each line becomes
// one paragraph. The classification line holds three runs because its opening bracket carries the
// format of the first group.
TEST(RichMarking, InsertsEachGroupWithItsAttributesAndAlignment)
{
    MarkingSetup s;
    s.form.selectClassification(1);
    s.form.setRelChecked(1, true);
    const std::string text = s.form.buildMarking();

    EXPECT_EQ(text, "Mail\r[RESTRICTED] (SENSITIVE) REL TO CAN.\rDIFFUSION RESTREINTE DIFFUSION CANADA!~\r"
                    "VS FREIGABE CAN2#$\rEND");
    EXPECT_EQ(s.form.markingStr, text);
    const auto& ps = s.form.reOutput().paragraphs();
    ASSERT_EQ(ps.size(), 5u);
    const TFontStyles none;
    const TFontStyles bold{TFontStyle::fsBold};
    const TFontStyles italicUnderline{TFontStyle::fsItalic, TFontStyle::fsUnderline};
    const TFontStyles strike{TFontStyle::fsStrikeOut};
    expectRuns(ps[0], TAlignment::taLeftJustify, {{"Mail", "Arial", 9, 0x123456, none}});
    // Setting an alignment changes the paragraph holding the insertion point, so the release group's alignment
    // applies to the classification line it continues.
    expectRuns(ps[1], TAlignment::taRightJustify,
               {{"[", "Arial", 9, 0x123456, none},
                {"RESTRICTED] (SENSITIVE)", "Times New Roman", 14, testing::clRed, bold},
                {" REL TO CAN.", "Courier New", 10, 0x00FF00, italicUnderline}});
    expectRuns(ps[2], TAlignment::taCenter,
               {{"DIFFUSION RESTREINTE DIFFUSION CANADA!~", "Verdana", 11, testing::clRed, strike}});
    // The second translation group has no font of its own: the current one stays, its colour 0 is the class colour.
    expectRuns(ps[3], TAlignment::taLeftJustify, {{"VS FREIGABE CAN2#$", "Verdana", 11, testing::clRed, none}});
    expectRuns(ps[4], TAlignment::taLeftJustify, {{"END", "Verdana", 11, testing::clRed, none}});
}

// One setting of the two translation switches, paired with the marking expected for it.
struct SwitchCase {
    bool first;
    bool second;
    const char* expected;
};

TEST(RichMarking, TranslationSwitchesDropTheirLine)
{
    // The first line's closing text goes with it; the second's closes the line, or, without it, the marking.
    const SwitchCase cases[] = {
        {true, true, "[UNCLASSIFIED]\rNON CLASSIFIE~\rOFFEN$\rEND"},
        {false, true, "[UNCLASSIFIED]\rOFFEN$\rEND"},
        {true, false, "[UNCLASSIFIED]\rNON CLASSIFIE~$\rEND"},
        {false, false, "[UNCLASSIFIED]$\rEND"},
    };
    for (const auto& c : cases) {
        MarkingSetup s;
        // With an empty app there is no prefix line, so every expected marking starts with the
        // classification.
        s.format.app = "";
        s.switches = {c.first, c.second};
        s.form.selectClassification(0);
        EXPECT_EQ(s.form.buildMarking(), c.expected) << c.first << c.second;
    }
}

// The afterMarking text goes after the last line present and before its closing "$", so it moves
// with the switches and always precedes "END".
TEST(RichMarking, TheTextAfterTheMarkingIsInsertedOnceBeforeTheClosingText)
{
    const SwitchCase cases[] = {
        {true, true, "[UNCLASSIFIED]\rNON CLASSIFIE~\rOFFEN$@\rEND"},
        {true, false, "[UNCLASSIFIED]\rNON CLASSIFIE~@$\rEND"},
        {false, false, "[UNCLASSIFIED]@$\rEND"},
    };
    for (const auto& c : cases) {
        MarkingSetup s;
        s.format.app = "";
        s.format.afterMarking = "@";
        s.switches = {c.first, c.second};
        s.form.selectClassification(0);
        EXPECT_EQ(s.form.buildMarking(), c.expected) << c.first << c.second;
    }
}

// With the app set to "Word", beforeClassWord opens the marking. Each "<BR>" tag, in any letter
// case, becomes "\r", while the unclosed "<BR" at the end stays as text. Emptying both closing
// texts and turning off both translation lines leaves the classification as the only other piece.
TEST(RichMarking, LineBreakTagsInAnyLetterCase)
{
    MarkingSetup s;
    s.switches = {false, false};
    s.format.app = "Word";
    s.format.beforeClassWord = "a<BR>b<br>c<Br>d<bR>e<BR";
    s.format.afterComplClass = "";
    s.format.afterTransComplClass2 = "";
    s.form.selectClassification(2);
    EXPECT_EQ(s.form.buildMarking(), "a\rb\rc\rd\re<BR[CONFIDENTIAL]");
}

// A classification with an empty label gives an empty marking and an empty document whatever
// afterClass holds, a line-break tag included, and its RTF contains no run. The JSON form still
// records the class code "E", the checked entry's code and the email app.
TEST(RichMarking, AnEmptyClassificationLineGivesAnEmptyMarking)
{
    for (const char* afterClass : {"", "<BR>", "<br>"}) {
        MarkingSetup s;
        s.format.afterClass = afterClass;
        s.form.addClassification({"", "", 0, true, "", "T", "T2", "E", "9", "1"});
        s.form.selectClassification(4);
        s.form.setRelChecked(0, true);
        EXPECT_EQ(s.form.buildMarking(), "");
        EXPECT_TRUE(s.form.reOutput().empty());
        const std::string rtf = toRtf(s.form.reOutput());
        EXPECT_EQ(rtf.find("\\plain"), std::string::npos) << rtf; // no run of text at all
        EXPECT_EQ(s.form.xMarkingStr,
                  R"({"type": "Normal",   "x-class": "E",   "x-rel":   ["XAUS"],  "app": "email"})");
    }
}

} // namespace
} // namespace mkw::addin
