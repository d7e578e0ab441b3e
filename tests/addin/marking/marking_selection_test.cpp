/*
 * Tests how a stored marking is mapped back onto the classification form. setRelFormFromMarking
 * takes a read JSON marking made of class text, optional release codes and app; setRelForm takes a
 * class text and a joined code string; splitReleaseCodes splits such a string. Both selection
 * paths replace the selection and the checks that were set before them.
 */
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/marking_selection.hpp"

#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;
using Codes = std::optional<std::vector<std::string>>;

struct SelectCase {
    const char* name;
    TMarkingJsonRead read;
    int classIndex;
    std::vector<bool> checked;
    std::string app;
};

// Every case starts from class 1 with entry 3 checked, and every case clears that check. Class
// text and codes both match in any letter case, and unknown codes are skipped. An unknown class
// selects nothing, but its codes are still checked. The app is taken over only when x-rel is
// present: "email" becomes "Outlook", "Excel" is kept, and "Outlook" as given leaves the app
// unchanged.
TEST(MarkingSelection, SelectsAndChecksFromTheMembers)
{
    const SelectCase cases[] = {
        {"empty text selects the first", {"", std::nullopt, ""}, 0, {false, false, false, false}, "Word"},
        {"case-insensitive codes",
         {"c", Codes({"xgbr", "XAUS", "nope"}), "Excel"},
         2,
         {true, false, true, false},
         "Excel"},
        {"no x-rel: host not taken over", {"S", std::nullopt, "PowerPoint"}, 3, {false, false, false, false}, "Word"},
        {"email means Outlook",
         {"R", Codes(std::vector<std::string>{}), "email"},
         1,
         {false, false, false, false},
         "Outlook"},
        {"other app leaves it", {"R", Codes({"XCAN"}), "Outlook"}, 1, {false, true, false, false}, "Word"},
        {"unknown class selects none", {"TS", Codes({"XCAN"}), "Excel"}, -1, {false, true, false, false}, "Excel"},
    };
    for (const auto& c : cases) {
        MarkingSetup s;
        s.format.app = "Word";
        s.form.selectClassification(1);
        s.form.setRelChecked(3, true);
        setRelFormFromMarking(s.form, c.read);
        EXPECT_EQ(s.form.classificationIndex(), c.classIndex) << c.name;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(s.form.relChecked(i), c.checked[i]) << c.name << " " << i;
        EXPECT_EQ(s.format.app, c.app) << c.name;
    }
}

TEST(MarkingSelection, OnlyTheFirstOfEqualCodesIsChecked)
{
    MarkingSetup s;
    s.form.addReleaseMarking({"AUS again", "", "", "", "xaus", std::nullopt});
    setRelFormFromMarking(s.form, {"U", Codes({"XAUS"}), ""});
    EXPECT_TRUE(s.form.relChecked(0));
    EXPECT_FALSE(s.form.relChecked(4));
    // Selecting from codes compares exactly and checks every equal entry; an unknown class selects the last.
    s.form.setRelForm("nope", "XAUS;xaus;XCAN");
    EXPECT_EQ(s.form.classificationIndex(), 3);
    EXPECT_TRUE(s.form.relChecked(0));
    EXPECT_TRUE(s.form.relChecked(1));
    EXPECT_TRUE(s.form.relChecked(4));
    // Here too the class text matches in any letter case, and the new codes replace the earlier
    // checks.
    s.form.setRelForm("r", "XAUS");
    EXPECT_EQ(s.form.classificationIndex(), 1);
    EXPECT_FALSE(s.form.relChecked(4));
}

// With no classifications, both paths leave the index at -1 and do not fail.
TEST(MarkingSelection, NoClassificationsConfigured)
{
    MarkingSetup s;
    s.form.clearClassifications();
    setRelFormFromMarking(s.form, {"", std::nullopt, ""});
    EXPECT_EQ(s.form.classificationIndex(), -1);
    s.form.setRelForm("U", "");
    EXPECT_EQ(s.form.classificationIndex(), -1);
}

// Empty pieces between delimiters are kept, but a trailing delimiter adds none. A delimiter may
// span several characters, an empty delimiter leaves the string whole, and an empty string gives
// no pieces.
TEST(MarkingSelection, SplitsJoinedCodes)
{
    EXPECT_EQ(splitReleaseCodes("A;B;;C;", ";"), (std::vector<std::string>{"A", "B", "", "C"}));
    EXPECT_EQ(splitReleaseCodes("A, B", ", "), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(splitReleaseCodes("A;B", ""), (std::vector<std::string>{"A;B"}));
    EXPECT_TRUE(splitReleaseCodes("", ";").empty());
}

} // namespace
} // namespace mkw::addin
