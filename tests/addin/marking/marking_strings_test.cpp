/*
 * Tests buildMarkingStrings, which composes the marking's pieces from the selected classification,
 * the checked release entries and the format settings, and keeps them in the form for pieces() to
 * return. A parameterised suite pins all seven pieces for each case. The other tests cover empty
 * delimiters, the MarkingError raised when no classification is selected or a required "as" text
 * is missing, and the reset of the release filter that composing performs.
 */
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_fixture.hpp"

#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;

// One parameter set. relAs both builds the fixture and sets requRelAs, and the expected pieces are
// compared field by field.
struct PiecesCase {
    const char* name;
    int k;
    std::vector<std::size_t> checked;
    bool relAs;
    std::string app;
    TMarkingPieces expected;
};

// Lets gtest print a parameter by its name instead of as raw bytes.
void PrintTo(const PiecesCase& c, std::ostream* os)
{
    *os << c.name;
}

class MarkingPiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(MarkingPiecesTest, ComposesEveryPiece)
{
    const PiecesCase& c = GetParam();
    MarkingSetup s(c.relAs);
    s.format.requRelAs = c.relAs;
    s.format.app = c.app;
    s.form.selectClassification(c.k);
    for (std::size_t i : c.checked)
        s.form.setRelChecked(i, true);

    const TMarkingPieces& p = s.form.buildMarkingStrings();
    EXPECT_EQ(p.bcs, c.expected.bcs);
    EXPECT_EQ(p.cs, c.expected.cs);
    EXPECT_EQ(p.acs, c.expected.acs);
    EXPECT_EQ(p.rs, c.expected.rs);
    EXPECT_EQ(p.ts, c.expected.ts);
    EXPECT_EQ(p.ts2, c.expected.ts2);
    EXPECT_EQ(p.co, c.expected.co);
}

// The app chooses the opening text, and the match is case sensitive: Outlook, Word, Excel and
// PowerPoint each get their own, while an empty app and "outlook" get none. Checked codes are
// joined with ", " between "REL TO " and ".", and the translated names with "/" and "+". With
// requRelAs set, each checked entry forms its own sentence ending in its "as" text for the
// selected class, such as "c0" for class 0 or "a2" and "g2" for class 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkingPiecesTest,
    ::testing::Values(
        // No entry checked: no release part, and the translated lines are the labels alone.
        PiecesCase{"NoRelease_AdditionalClass",
                   1,
                   {},
                   false,
                   "Outlook",
                   {"Mail<br>[", "RESTRICTED] (SENSITIVE)", " (SENSITIVE)", "", "<BR>DIFFUSION RESTREINTE", "<bR>VS",
                    testing::clRed}},
        PiecesCase{"OneRelease",
                   0,
                   {1},
                   false,
                   "Outlook",
                   {"Mail<br>[", "UNCLASSIFIED]", "", " REL TO CAN.", "<BR>NON CLASSIFIE DIFFUSION CANADA!",
                    "<bR>OFFEN FREIGABE CAN2#", testing::clGreen}},
        PiecesCase{"TwoReleases",
                   2,
                   {0, 3},
                   false,
                   "Word",
                   {"Doc: [", "CONFIDENTIAL]", "", " REL TO AUS, USA.",
                    "<BR>CONFIDENTIEL DIFFUSION AUSTRALIE/ETATS-UNIS!", "<bR>VERTRAULICH FREIGABE AUS2+USA2#",
                    testing::clNavy}},
        PiecesCase{"AllReleases",
                   0,
                   {0, 1, 2, 3},
                   false,
                   "Excel",
                   {"Sheet: [", "UNCLASSIFIED]", "", " REL TO AUS, CAN, GBR, USA.",
                    "<BR>NON CLASSIFIE DIFFUSION AUSTRALIE/CANADA/ROYAUME-UNI/ETATS-UNIS!",
                    "<bR>OFFEN FREIGABE AUS2+CAN2+GBR2+USA2#", testing::clGreen}},
        PiecesCase{"ReleaseAsOne",
                   0,
                   {1},
                   true,
                   "PowerPoint",
                   {"Slide: [", "UNCLASSIFIED]", "", " REL TO CAN, c0.", "<BR>NON CLASSIFIE DIFFUSION CANADA!",
                    "<bR>OFFEN FREIGABE CAN2#", testing::clGreen}},
        PiecesCase{"ReleaseAsTwo",
                   2,
                   {0, 2},
                   true,
                   "",
                   {"[", "CONFIDENTIAL]", "", " REL TO AUS, a2. REL TO GBR, g2.",
                    "<BR>CONFIDENTIEL DIFFUSION AUSTRALIE/ROYAUME-UNI!", "<bR>VERTRAULICH FREIGABE AUS2+GBR2#",
                    testing::clNavy}},
        PiecesCase{"ReleaseAsNone",
                   3,
                   {},
                   true,
                   "outlook",
                   {"[", "SECRET]", "", "", "<BR>SECRET", "<bR>GEHEIM", testing::clPurple}}),
    [](const auto& info) { return std::string(info.param.name); });

// With every delimiter empty the names run together. The closing "!" of the translated line stays
// because its own setting is kept, so only the empty appended delimiters are dropped.
TEST(MarkingPieces, EmptyDelimitersStillSeparateNothingAndDropOnlyWhatWasAppended)
{
    MarkingSetup s;
    s.format.beforeRelStr = "";
    s.format.betweenRelStr = "";
    s.format.afterRelStr = "";
    s.format.beforeTransRelStr = "";
    s.format.betweenTransRelStr = "";
    s.form.selectClassification(0);
    s.form.setRelChecked(0, true);
    s.form.setRelChecked(2, true);
    const TMarkingPieces& p = s.form.buildMarkingStrings();
    EXPECT_EQ(p.rs, "AUSGBR");
    EXPECT_EQ(p.ts, "<BR>NON CLASSIFIEAUSTRALIEROYAUME-UNI!");
}

// Both -1 and an out-of-range index leave no selection. Either build then throws MarkingError, and
// the pieces from the earlier class 1 build remain while markingStr stays empty.
TEST(MarkingPieces, NoSelectionIsATypedErrorAndKeepsThePreviousPieces)
{
    MarkingSetup s;
    s.form.selectClassification(1);
    const TMarkingPieces before = s.form.buildMarkingStrings();
    s.form.selectClassification(-1);
    EXPECT_EQ(s.form.classificationIndex(), -1);
    EXPECT_THROW(s.form.buildMarkingStrings(), MarkingError);
    s.form.selectClassification(99);
    EXPECT_EQ(s.form.classificationIndex(), -1);
    EXPECT_THROW(s.form.buildMarking(), MarkingError);
    EXPECT_EQ(s.form.pieces().cs, before.cs);
    EXPECT_TRUE(s.form.markingStr.empty());
}

// The classification added at index 4 has no "as" text, which only matters once an entry is
// checked. A fixture built without "as" texts fails the same way.
TEST(MarkingPieces, MissingReleaseAsTextIsATypedError)
{
    MarkingSetup s(true);
    s.format.requRelAs = true;
    s.form.addClassification({"TOP SECRET", "", 0, true, "", "TS", "TS2", "TS", "4", "3"});
    s.form.selectClassification(4);
    EXPECT_NO_THROW(s.form.buildMarkingStrings()); // nothing checked: no "as" text needed
    s.form.setRelChecked(0, true);
    EXPECT_THROW(s.form.buildMarkingStrings(), MarkingError);

    MarkingSetup noAs(false);
    noAs.format.requRelAs = true;
    noAs.form.selectClassification(0);
    noAs.form.setRelChecked(0, true);
    EXPECT_THROW(noAs.form.buildMarkingStrings(), MarkingError);
}

// The added entry's "as" list has one item, which is enough for class 0 but not for class 1.
TEST(MarkingPieces, ShortAsListIsAddedAndFailsOnlyWhereItsTextIsMissing)
{
    MarkingSetup s(true);
    s.format.requRelAs = true;
    s.form.addReleaseMarking({"NZL", "", "NZ", "NZ2", "XNZL", std::vector<std::string>{"n0"}});
    ASSERT_EQ(s.form.releaseMarkings().size(), 5u);
    s.form.setRelChecked(4, true);
    s.form.selectClassification(0);
    EXPECT_NE(s.form.buildMarkingStrings().rs.find("NZL"), std::string::npos);
    s.form.selectClassification(1);
    EXPECT_THROW(s.form.buildMarkingStrings(), MarkingError);
}

// A filter of "zz" disables the entries; composing empties the filter and enables all of them
// again.
TEST(MarkingPieces, CompositionEmptiesTheFilterAndReenablesEveryEntry)
{
    MarkingSetup s;
    s.form.setFilterText("zz");
    EXPECT_FALSE(s.form.relEnabled(0));
    s.form.selectClassification(0);
    s.form.buildMarkingStrings();
    EXPECT_EQ(s.form.filterText(), "");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(s.form.relEnabled(i));
}

} // namespace
} // namespace mkw::addin
