/*
 * Tests the text-marking parser and the class-level helpers. getXJSONFromIISMC finds the first
 * "IISMC:" marking line in a mail body and maps its classification label and its "REL TO" labels
 * to the form's configured codes. It returns the x-header JSON that marking() spells out, or an
 * empty string when no marking is found, and it also selects that marking in the form. Each test
 * builds its own MarkingSetup, and the setup's configuration decides which labels are known.
 */
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/text_marking_parser.hpp"

#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;

// The expected JSON is compared as an exact string, spacing included. rel is the already quoted,
// comma-separated code list.
std::string marking(const std::string& xClass, const std::string& rel)
{
    return R"({"type": "Normal",   "x-class": ")" + xClass + R"(",   "x-rel":   [)" + rel + R"(],  "app": "email"})";
}

// An empty expected string means no marking may be parsed from the body.
struct IismcCase {
    const char* name;
    std::string body;
    std::string expected;
};

TEST(TextMarking, ParsesTheFirstMarkingLine)
{
    // Together the cases set the rules: the line must end in a carriage return, and the label sits
    // between "//", after an originator word when present. Unknown or repeated release labels are
    // dropped, and the codes' order does not follow the entries' order.
    const IismcCase cases[] = {
        {"spaced marker, two entries", "IISMC: //MWD SECRET// REL TO CANADA, ETATS-UNIS\r\n",
         marking("S", R"("XCAN", "XUSA")")},
        {"tight marker, no list, label case", "IISMC://MWD confidentiel//\r", marking("C", "")},
        {"label with a blank, unknown and trailing comma",
         "Hi\r\nIISMC: //X DIFFUSION RESTREINTE// REL TO canada,UNKNOWN, australie,\r\nmore",
         marking("R", R"("XAUS", "XCAN")")},
        {"controls trimmed", "IISMC: //X SECRET// REL TO \tCANADA\t ,ETATS-UNIS \r", marking("S", R"("XCAN", "XUSA")")},
        {"list order follows the entries", "IISMC: //X SECRET// REL TO ETATS-UNIS, CANADA\r",
         marking("S", R"("XCAN", "XUSA")")},
        {"labels named again, in any case", "IISMC: //X SECRET// REL TO canada, CANADA,Canada, australie, CANADA\r",
         marking("S", R"("XAUS", "XCAN")")},
        {"no carriage return", "IISMC: //X SECRET// REL TO CANADA", ""},
        {"unknown class label", "IISMC: //X TOP// REL TO CANADA\r", ""},
        {"marker at the start then CR", "IISMC://\r\nIISMC: text", ""},
        {"list on a later line", "IISMC: //X SECRET//\rREL TO CANADA\r", marking("S", "")},
        {"spaced marker wins", "IISMC://X SECRET//\r IISMC: //X CONFIDENTIEL//\r", marking("C", "")},
        {"no slashes after the label", "IISMC: //X SECRET\r", ""},
        {"no marker", "SECRET// REL TO CANADA\r", ""},
        {"label without originator", "IISMC: //SECRET//\r", marking("S", "")},
        {"blank before the originator", "IISMC: // X SECRET//\r", ""},
    };
    for (const auto& c : cases) {
        // A fresh setup for each case, because parsing also changes the form's selections and
        // would otherwise carry over into the next case.
        MarkingSetup s;
        EXPECT_EQ(getXJSONFromIISMC(s.form, c.body), c.expected) << c.name;
    }
}

TEST(TextMarking, SelectsTheMarkingInTheForm)
{
    MarkingSetup s;
    s.form.selectClassification(0);
    s.form.setRelChecked(2, true);
    // The parse replaces earlier choices: row 2's release tick is cleared, and the classification
    // and release rows the marking names are selected.
    getXJSONFromIISMC(s.form, "IISMC: //X SECRET// REL TO CANADA\r");
    EXPECT_EQ(s.form.classificationIndex(), 3);
    EXPECT_FALSE(s.form.relChecked(2));
    EXPECT_TRUE(s.form.relChecked(1));
}

TEST(TextMarking, EmptyLabelsMatchNothing)
{
    MarkingSetup s;
    // Entries whose labels are empty must not be matched by an empty label in the text or by an
    // empty entry between commas.
    s.form.addClassification({"BLANK", "", 0, true, "", "", "", "B", "9", "1"});
    s.form.addReleaseMarking({"NONE", "", "", "", "XNONE", std::nullopt});
    EXPECT_EQ(getXJSONFromIISMC(s.form, "IISMC: ////\r"), "");
    EXPECT_EQ(getXJSONFromIISMC(s.form, "IISMC: //X //\r"), "");
    EXPECT_EQ(getXJSONFromIISMC(s.form, "IISMC: //X SECRET// REL TO CANADA,,AUSTRALIE\r"),
              marking("S", R"("XAUS", "XCAN")"));
}

TEST(TextMarking, CodesStayApartWithAnEmptyDelimiter)
{
    MarkingSetup s;
    // Even with no delimiter configured, the codes still come out as separate quoted strings.
    s.form.xHeaderRelStrDel = "";
    EXPECT_EQ(getXJSONFromIISMC(s.form, "IISMC: //X SECRET// REL TO CANADA, AUSTRALIE\r"),
              marking("S", R"("XAUS", "XCAN")"));
}

TEST(TextMarking, TestCommandShowsTheSampleAndItsMarking)
{
    MarkingSetup s;
    s.form.addClassification({"RESTRICTED", "", 0, true, "", "RESTRICTED", "", "RR", "1", "1"});
    s.form.addReleaseMarking({"NATO", "", "NATO", "", "XNATO", std::nullopt});
    // The expected message is the sample, a CRLF, a lowercase "iismc: " and the marking built from
    // the entries added above.
    EXPECT_EQ(iismcTestMessage(s.form), iismcTestSample() + "\r\niismc: " + marking("RR", R"("XNATO")"));
}

TEST(ClassLevel, LooksTheCodeUpIgnoringCase)
{
    MarkingSetup s;
    EXPECT_EQ(classLevelOfCode(s.form, "U"), 0);
    EXPECT_EQ(classLevelOfCode(s.form, "r"), 1);
    EXPECT_EQ(classLevelOfCode(s.form, "C"), 2);
    EXPECT_EQ(classLevelOfCode(s.form, "S"), -1); // configured level "x"
    EXPECT_EQ(classLevelOfCode(s.form, "TS"), -1);
    // An empty code finds nothing at first; once an entry with an empty code exists, its level is
    // returned, negative or not.
    EXPECT_EQ(classLevelOfCode(s.form, ""), -1);
    s.form.addClassification({"EMPTY", "", 0, true, "", "", "", "", "-7", "1"});
    EXPECT_EQ(classLevelOfCode(s.form, ""), -7);
}

TEST(ClassLevel, ReadsOnlyDecimalIntegers)
{
    EXPECT_EQ(parseDecimalInt("42"), 42);
    EXPECT_EQ(parseDecimalInt("+3"), 3);
    // The accepted range is exactly that of a 32-bit int: INT_MIN parses, and 2147483648 below
    // fails. A single sign is allowed, and blanks, hex, decimals and exponents are not.
    EXPECT_EQ(parseDecimalInt("-2147483648"), -2147483648);
    for (const char* bad : {"", "+", "-", "+-1", " 1", "1 ", "1.0", "$1F", "0x1F", "2147483648", "1e3"}) {
        EXPECT_FALSE(parseDecimalInt(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace mkw::addin
