/*
 * These tests drive the release-marking dialog TRelForm through a fixture that creates the form
 * and records every message it would show. Each test seeds the form or clicks it, then checks the
 * results: the composed marking text, the stored JSON, the RTF file, the check and enable states,
 * the filter, the version message and the layout sizes. FormCreate runs in the fixture before any
 * test touches the form, and FormShow composes the preview from whatever marking was selected
 * beforehand.
 */
#include "addin/marking_selection.hpp"
#include "marking_fixture.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;
using Kind = TRelForm::TMessageKind;

// Builds on MarkingSetup, whose form, version and switches members the tests read and change.
struct DialogSetup : MarkingSetup {
    DialogSetup()
    {
        form.FormCreate();
        // Messages are captured in call order instead of being shown, so tests can count them and
        // compare kind and text; the lambda captures this, so it must not outlive the fixture.
        form.showMessage = [this](Kind kind, const std::string& text) { messages.emplace_back(kind, text); };
    }
    // Returns relChecked for every release entry in list order, so one comparison covers the whole
    // check pattern; its length follows releaseMarkings, so adding an entry makes it five long.
    std::vector<bool> checks() const
    {
        std::vector<bool> out;
        for (std::size_t i = 0; i < form.releaseMarkings().size(); ++i)
            out.push_back(form.relChecked(i));
        return out;
    }
    std::vector<std::pair<Kind, std::string>> messages;
};

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps the carriage returns in the RTF exactly as written, so the comparison with
    // toRtf is byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ClassificationDialog, ShowComposesTheSeededMarkingAndInsertReturnsIt)
{
    DialogSetup d;
    EXPECT_EQ(d.form.caption(), " Markwarden v6.1");
    selectMarkingFromXJSON(d.form, R"({"x-class": "C", "x-rel": ["XGBR"], "app": "email"})");
    d.form.FormShow();
    // The preview's plain text breaks lines with \r\n, while markingStr further down uses a bare
    // \r.
    EXPECT_EQ(d.form.reOutput().plainText().substr(0, 36), "Mail\r\n[CONFIDENTIAL] REL TO GBR.\r\nCO");
    EXPECT_TRUE(std::filesystem::exists(d.form.markingStrRTFFileName));

    // scriptStep drives the form by name: "class" picks a classification by its label and "check"
    // toggles an entry by its name; an unknown step such as "fly" returns false.
    EXPECT_TRUE(d.form.scriptStep("class", "RESTRICTED"));
    EXPECT_TRUE(d.form.scriptStep("check", "CAN"));
    // Choosing options does not close the dialog; only insert sets the modal result to ok.
    EXPECT_EQ(d.form.modalResult, TRelForm::TModalResult::none);
    EXPECT_TRUE(d.form.scriptStep("insert", ""));
    EXPECT_EQ(d.form.modalResult, TRelForm::TModalResult::ok);
    EXPECT_EQ(d.form.markingStr, "Mail\r[RESTRICTED] (SENSITIVE) REL TO CAN, GBR.\r"
                                 "DIFFUSION RESTREINTE DIFFUSION CANADA/ROYAUME-UNI!~\rVS FREIGABE CAN2+GBR2#$\rEND");
    // The class is written as its letter R, the release codes are listed sorted (XCAN, XGBR), and
    // the app value from the seed is kept; the spacing must match exactly.
    EXPECT_EQ(d.form.xMarkingStr,
              R"({"type": "Normal",   "x-class": "R",   "x-rel":   ["XCAN", "XGBR"],  "app": "email"})");
    // Insert rewrote the RTF file with the same content as the preview.
    EXPECT_EQ(readFile(d.form.markingStrRTFFileName), toRtf(d.form.reOutput()));
    EXPECT_FALSE(d.form.scriptStep("fly", ""));
}

TEST(ClassificationDialog, UnknownSeedOpensWithoutSelectionAndRefusesInsert)
{
    DialogSetup d;
    // TOP is not a known classification, so nothing is selected and the preview stays empty.
    selectMarkingFromXJSON(d.form, R"({"x-class": "TOP", "x-rel": ["XCAN"]})");
    EXPECT_NO_THROW(d.form.FormShow());
    EXPECT_TRUE(d.form.reOutput().empty());
    EXPECT_FALSE(d.form.btnInsertEnabled());
    EXPECT_FALSE(d.form.clickInsert());
    EXPECT_FALSE(d.form.doubleClickOutput());
    EXPECT_EQ(d.form.modalResult, TRelForm::TModalResult::none);
    EXPECT_TRUE(d.form.markingStr.empty());
    // Checking an entry keeps the preview empty, without an error.
    EXPECT_TRUE(d.form.clickRelTo(2));
    EXPECT_TRUE(d.form.reOutput().empty());
    // A disabled classification cannot be chosen; an enabled one can.
    EXPECT_FALSE(d.form.scriptStep("class", "SECRET"));
    EXPECT_FALSE(d.form.btnInsertEnabled());
    // Entry 2 is GBR, so the seed's XCAN plus the checked entry gives ["XCAN", "XGBR"] under class
    // U.
    EXPECT_TRUE(d.form.clickClassification(0));
    EXPECT_TRUE(d.form.clickInsert());
    EXPECT_EQ(d.form.xMarkingStr,
              R"({"type": "Normal",   "x-class": "U",   "x-rel":   ["XCAN", "XGBR"],  "app": "email"})");
}

TEST(ClassificationDialog, GroupsAddTheirEntriesOnceAndNeverStayChecked)
{
    DialogSetup d;
    // A fifth entry with only a name and the code XAUS; after FVEY it is checked along with the
    // four built-in entries.
    d.form.addReleaseMarking({"AUS too", "", "", "", "XAUS", std::nullopt});
    d.form.clickClassification(0);
    // Group NONE checks nothing, but its message is still posted.
    EXPECT_TRUE(d.form.scriptStep("group", "NONE"));
    EXPECT_EQ(d.checks(), (std::vector<bool>{false, false, false, false, false}));
    // The hand-checked entry 1 stays checked after FVEY, because a group only adds entries.
    EXPECT_TRUE(d.form.clickRelTo(1));
    EXPECT_TRUE(d.form.scriptStep("group", "FVEY"));
    EXPECT_EQ(d.checks(), (std::vector<bool>{true, true, true, true, true}));
    // Group boxes are cleared again once their entries have been added.
    EXPECT_FALSE(d.form.groupChecked(0));
    EXPECT_FALSE(d.form.groupChecked(1));
    ASSERT_EQ(d.messages.size(), 2u);
    EXPECT_EQ(d.messages[0], std::make_pair(Kind::plain, std::string("Release Group NONE has been added.")));
    EXPECT_EQ(d.messages[1], std::make_pair(Kind::plain, std::string("Release Group FVEY has been added.")));
    EXPECT_NE(d.form.markingStr.find("REL TO AUS, CAN, GBR, USA, AUS too."), std::string::npos);
    // A toggle with no group checked names no group.
    d.form.clbRelGroupClickCheck();
    // The group name is empty, hence the double space.
    EXPECT_EQ(d.messages.back().second, "Release Group  has been added.");
}

TEST(ClassificationDialog, FilterDisablesEntriesAndMovesTheHighlight)
{
    DialogSetup d;
    d.form.addReleaseMarking({"AUT", "Austria", "AUTRICHE", "AUT2", "XAUT", std::nullopt});
    d.form.typeInFilter("au");
    EXPECT_EQ(d.form.filterText(), "au");
    // Under the filter "au", only AUS (entry 0) and AUT (entry 4) begin with the text, so both
    // stay enabled and the highlight lands on 4.
    EXPECT_EQ(d.form.relItemIndex(), 4); // the search starts after the first entry
    const std::vector<bool> enabled{true, false, false, false, true};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(d.form.relEnabled(i), enabled[i]) << i;
    // Each Enter moves to the next matching entry and wraps around: 4 to 0, then back to 4.
    d.form.pressEnterInFilter();
    EXPECT_EQ(d.form.relItemIndex(), 0);
    d.form.pressEnterInFilter();
    EXPECT_EQ(d.form.relItemIndex(), 4);
    EXPECT_FALSE(d.form.clickRelTo(1)); // disabled

    // Contained but not at the start: enabled, never highlighted.
    d.form.typeInFilter("\b\bs");
    EXPECT_EQ(d.form.filterText(), "s");
    EXPECT_TRUE(d.form.relEnabled(0));
    EXPECT_EQ(d.form.relItemIndex(), -1);

    d.form.typeInFilter("zz");
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(d.form.relEnabled(i));
    EXPECT_EQ(d.form.relItemIndex(), -1);
    // The third backspace acts on an already empty filter and leaves it empty.
    d.form.typeInFilter("\b\b\b");
    EXPECT_EQ(d.form.filterText(), "");
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(d.form.relEnabled(i));

    d.form.typeInFilter("abcdefghijkl");
    // The filter keeps at most ten characters: twelve are typed and "abcdefghij" remains.
    EXPECT_EQ(d.form.filterText(), "abcdefghij");
    // The first click into a list composes, which empties the filter and enables every entry again.
    d.form.clickClassification(1);
    EXPECT_EQ(d.form.filterText(), "");
    EXPECT_TRUE(d.form.relEnabled(3));
}

TEST(ClassificationDialog, SelectAllChecksEveryEntryDisabledOnesIncluded)
{
    DialogSetup d;
    d.form.clickClassification(0);
    // The classification is clicked first, because the first click composes and clears the filter;
    // "us" then disables CAN.
    d.form.typeInFilter("us");
    EXPECT_FALSE(d.form.relEnabled(1));
    d.form.clickSelectAll();
    EXPECT_EQ(d.form.btnSelectAllState(), TRelForm::TCheckState::checked);
    EXPECT_EQ(d.checks(), (std::vector<bool>{true, true, true, true}));
    EXPECT_NE(d.form.markingStr.find("REL TO AUS, CAN, GBR, USA."), std::string::npos);
    d.form.clickSelectAll();
    EXPECT_EQ(d.checks(), (std::vector<bool>{false, false, false, false}));
    d.form.clickRelTo(2);
    // With the button forced to grayed, the click handler leaves the checks as they were, and only
    // entry 2 stays checked.
    d.form.setBtnSelectAllState(TRelForm::TCheckState::grayed);
    d.form.btnSelectAllClick();
    EXPECT_EQ(d.checks(), (std::vector<bool>{false, false, true, false}));
}

TEST(ClassificationDialog, DoubleClickRebuildsWithoutClosing)
{
    DialogSetup d;
    d.form.clickClassification(2);
    // Deleting the file first means its reappearance proves the double click wrote it again; the
    // modal result stays none.
    std::filesystem::remove(d.form.markingStrRTFFileName);
    EXPECT_TRUE(d.form.doubleClickOutput());
    EXPECT_TRUE(std::filesystem::exists(d.form.markingStrRTFFileName));
    EXPECT_EQ(d.form.modalResult, TRelForm::TModalResult::none);
    d.form.clickCancel();
    EXPECT_EQ(d.form.modalResult, TRelForm::TModalResult::cancel);
}

TEST(ClassificationDialog, VersionBoxAndHints)
{
    DialogSetup d;
    // The first call runs with empty config fields, so the message shows blank values; the version
    // struct is filled as date, time, version, while the message lists version, date, time.
    d.form.Version1Click();
    d.version = {"2026-12-01", "10:30:00", "7"};
    d.form.Version1Click();
    ASSERT_EQ(d.messages.size(), 2u);
    EXPECT_EQ(d.messages[0].first, Kind::informationOkCancel);
    EXPECT_EQ(d.messages[0].second, "Markwarden Version Information:\r   Markwarden v6.1\r   Config File Version: \r"
                                    "   Config File Date: \r   Config File Time: \r\rhttps://markwarden.example/");
    EXPECT_EQ(d.messages[1].second, "Markwarden Version Information:\r   Markwarden v6.1\r   Config File Version: 7\r"
                                    "   Config File Date: 2026-12-01\r   Config File Time: 10:30:00\r\r"
                                    "https://markwarden.example/");

    // The hint is the long name of the entry under the mouse; index 4 is past the four entries, so
    // the hint becomes empty.
    d.form.clbRelToMouseDown(1);
    EXPECT_EQ(d.form.clbRelToHint(), "Canada");
    d.form.clbRelToMouseDown(4);
    EXPECT_EQ(d.form.clbRelToHint(), "");
    d.form.clbRelGroupMouseDown(0);
    EXPECT_EQ(d.form.clbRelGroupHint(), "Five eyes");
    d.form.clbRelGroupMouseDown(-1);
    EXPECT_EQ(d.form.clbRelGroupHint(), "");
}

TEST(ClassificationDialog, LayoutsAndOutputSize)
{
    DialogSetup d;
    EXPECT_EQ(d.form.clientWidth(), 679);
    EXPECT_TRUE(d.form.sizeable());
    EXPECT_TRUE(d.form.menuItemsVisible());
    // The compact layout fixes the client at 241 by 270, hides the menus, disables resizing and
    // makes the output as wide as the client.
    d.form.setCompactLayout();
    EXPECT_EQ(d.form.clientWidth(), 241);
    EXPECT_EQ(d.form.clientHeight(), 270);
    EXPECT_FALSE(d.form.sizeable());
    EXPECT_FALSE(d.form.menuItemsVisible());
    EXPECT_EQ(d.form.reOutputWidth(), 241);

    // Release entries checked from a stored marking still show in the compact layout's marking.
    selectMarkingFromXJSON(d.form, R"({"x-class": "U", "x-rel": ["XUSA"]})");
    d.form.FormShow();
    EXPECT_NE(d.form.markingStr.find("REL TO USA."), std::string::npos);
    const int fiveLines = d.form.reOutputHeight();
    // With both switches off, fewer marking lines are shown, so the output box gets shorter.
    d.switches = {false, false};
    d.form.FormShow();
    const int threeLines = d.form.reOutputHeight();
    EXPECT_GT(fiveLines, threeLines);
    EXPECT_GT(threeLines, 5);
    // A resize request of 40 yields a height of 45: the form adds 5 to the requested height.
    d.form.reOutputResizeRequest(40);
    EXPECT_EQ(d.form.reOutputHeight(), 45);
}

} // namespace
} // namespace mkw::addin
