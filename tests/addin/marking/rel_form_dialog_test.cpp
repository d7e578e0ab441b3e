/*
 * Tests the classification dialog TRelForm, driven as a user would drive it on a simulated
 * machine. Controls are worked by name through select, check, press and type, or through the click
 * handlers directly, and the event handlers recompose the marking and its preview.
 * selectMarkingFromXJSON seeds the selection from a stored JSON marking before FormShow composes
 * it. The machine's transcript records message boxes, shown forms and refused actions, and its
 * scripted user answers ShowModal. Driving a disabled, hidden or unknown control throws
 * std::invalid_argument.
 */
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/marking_selection.hpp"
#include "sim/machine.hpp"

#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using platform::ModalResult;
using testing::MarkingSetup;

// The dialog on a simulated machine, whose scripted user answers and records its message boxes.
struct DialogSetup : MarkingSetup {
    // The constructor body runs only after machine and installed are built, so FormCreate already
    // sees the simulated system.
    DialogSetup() { form.FormCreate(); }
    std::vector<bool> checks() const
    {
        std::vector<bool> out;
        for (std::size_t i = 0; i < form.releaseMarkings().size(); ++i)
            out.push_back(form.relChecked(i));
        return out;
    }
    // Each message box as "icon|buttons|text".
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const auto& e : machine.transcript().entries("message-box"))
            out.push_back(e.field("icon") + "|" + e.field("buttons") + "|" + e.field("text"));
        return out;
    }
    // Looks up a control's state by name and throws std::invalid_argument for an unknown name.
    platform::FormControlState state(const std::string& name) const
    {
        for (auto& st : form.controlStates())
            if (st.name == name) return st;
        throw std::invalid_argument(name);
    }
    // installed is initialised from machine, so it must be declared after it.
    sim::Machine machine;
    sim::ScopedSystem installed{machine};
};

// The seed selects class "C" with the GBR entry, and FormShow composes it before any user action.
// The preview's plain text ends lines with "\r\n", while markingStr uses "\r". Choosing class 1
// and checking CAN keeps GBR checked, so both codes appear in list order. Only pressing Insert
// sets the modal result to Ok.
TEST(ClassificationDialog, ShowComposesTheSeededMarkingAndInsertReturnsIt)
{
    DialogSetup d;
    EXPECT_EQ(d.form.caption(), " Markwarden v6.1");
    EXPECT_EQ(d.form.formName(), "RelForm");
    selectMarkingFromXJSON(d.form, R"({"x-class": "C", "x-rel": ["XGBR"], "app": "email"})");
    d.form.FormShow();
    EXPECT_EQ(d.form.reOutput().plainText().substr(0, 36), "Mail\r\n[CONFIDENTIAL] REL TO GBR.\r\nCO");

    d.form.select("rgClassifications", 1);
    d.form.check("clbRelTo", 1, true);
    EXPECT_EQ(d.form.modalResult(), ModalResult::None);
    d.form.press("btnInsert");
    EXPECT_EQ(d.form.modalResult(), ModalResult::Ok);
    EXPECT_EQ(d.form.markingStr, "Mail\r[RESTRICTED] (SENSITIVE) REL TO CAN, GBR.\r"
                                 "DIFFUSION RESTREINTE DIFFUSION CANADA/ROYAUME-UNI!~\rVS FREIGABE CAN2+GBR2#$\rEND");
    EXPECT_EQ(d.form.xMarkingStr,
              R"({"type": "Normal",   "x-class": "R",   "x-rel":   ["XCAN", "XGBR"],  "app": "email"})");
    EXPECT_THROW(d.form.press("btnFly"), std::invalid_argument);
    const auto rel = d.state("clbRelTo");
    EXPECT_EQ(rel.items, (std::vector<std::string>{"AUS", "CAN", "GBR", "USA"}));
    EXPECT_EQ(rel.checked, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(rel.text, "Canada"); // the hint of the entry under the mouse
    EXPECT_EQ(d.state("rgClassifications").itemIndex, 1);
    EXPECT_EQ(d.state("reOutput").text, d.form.reOutput().plainText());
}

// An unknown class code opens with no classification, an empty preview and Insert disabled.
// Pressing the disabled button throws, and a double click on the preview returns false. The seeded
// XCAN check survives, so the final JSON lists it together with the GBR entry checked later.
TEST(ClassificationDialog, UnknownSeedOpensWithoutSelectionAndRefusesInsert)
{
    DialogSetup d;
    selectMarkingFromXJSON(d.form, R"({"x-class": "TOP", "x-rel": ["XCAN"]})");
    EXPECT_NO_THROW(d.form.FormShow());
    EXPECT_TRUE(d.form.reOutput().empty());
    EXPECT_FALSE(d.form.btnInsertEnabled());
    EXPECT_FALSE(d.state("btnInsert").enabled);
    EXPECT_THROW(d.form.press("btnInsert"), std::invalid_argument);
    EXPECT_FALSE(d.form.doubleClickOutput());
    EXPECT_EQ(d.form.modalResult(), ModalResult::None);
    EXPECT_TRUE(d.form.markingStr.empty());
    // Checking an entry keeps the preview empty, without an error.
    EXPECT_TRUE(d.form.clickRelTo(2));
    EXPECT_TRUE(d.form.reOutput().empty());
    // A disabled classification cannot be chosen; an enabled one can.
    EXPECT_THROW(d.form.select("rgClassifications", 3), std::invalid_argument);
    EXPECT_FALSE(d.form.btnInsertEnabled());
    EXPECT_TRUE(d.form.clickClassification(0));
    EXPECT_TRUE(d.form.clickInsert());
    EXPECT_EQ(d.form.xMarkingStr,
              R"({"type": "Normal",   "x-class": "U",   "x-rel":   ["XCAN", "XGBR"],  "app": "email"})");
}

// The added "AUS too" entry repeats the XAUS code. The NONE group checks nothing, while FVEY
// leaves every entry checked, the added one included. Each toggle shows one OK message naming the
// checked group, and the group box is unchecked again afterwards.
TEST(ClassificationDialog, GroupsAddTheirEntriesOnceAndNeverStayChecked)
{
    DialogSetup d;
    d.form.addReleaseMarking({"AUS too", "", "", "", "XAUS", std::nullopt});
    d.form.clickClassification(0);
    d.form.check("clbRelGroup", 1, true);
    EXPECT_EQ(d.checks(), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_TRUE(d.form.clickRelTo(1));
    d.form.check("clbRelGroup", 0, true);
    EXPECT_EQ(d.checks(), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_FALSE(d.form.groupChecked(0));
    EXPECT_FALSE(d.form.groupChecked(1));
    const auto boxes = d.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "none|OK|Release Group NONE has been added.");
    EXPECT_EQ(boxes[1], "none|OK|Release Group FVEY has been added.");
    EXPECT_EQ(d.state("clbRelGroup").checked, (std::vector<bool>{false, false}));
    EXPECT_NE(d.form.markingStr.find("REL TO AUS, CAN, GBR, USA, AUS too."), std::string::npos);
    // A toggle with no group checked names no group.
    d.form.clbRelGroupClickCheck();
    EXPECT_EQ(d.messages().back(), "none|OK|Release Group  has been added.");
}

// Entries containing the filter stay enabled, so "au" leaves only entries 0 and 4. Only an entry
// that starts with the filter can be highlighted. The highlight search begins after entry 0, so
// entry 4 comes first, and Enter moves to the next match, wrapping to 0 and then back to 4.
TEST(ClassificationDialog, FilterDisablesEntriesAndMovesTheHighlight)
{
    DialogSetup d;
    d.form.addReleaseMarking({"AUT", "Austria", "AUTRICHE", "AUT2", "XAUT", std::nullopt});
    d.form.type("eSelectRelTo", "au");
    EXPECT_EQ(d.form.filterText(), "au");
    EXPECT_EQ(d.form.relItemIndex(), 4); // the search starts after the first entry
    const std::vector<bool> enabled{true, false, false, false, true};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(d.form.relEnabled(i), enabled[i]) << i;
    d.form.pressEnterInFilter();
    EXPECT_EQ(d.form.relItemIndex(), 0);
    d.form.pressEnterInFilter();
    EXPECT_EQ(d.form.relItemIndex(), 4);
    EXPECT_THROW(d.form.check("clbRelTo", 1, true), std::invalid_argument); // disabled

    // Contained but not at the start: enabled, never highlighted.
    d.form.typeInFilter("\b\bs");
    EXPECT_EQ(d.form.filterText(), "s");
    EXPECT_TRUE(d.form.relEnabled(0));
    EXPECT_EQ(d.form.relItemIndex(), -1);

    d.form.typeInFilter("zz");
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(d.form.relEnabled(i));
    EXPECT_EQ(d.form.relItemIndex(), -1);
    // Each "\b" deletes the last character, and extra ones on an empty filter do nothing.
    d.form.typeInFilter("\b\b\b");
    EXPECT_EQ(d.form.filterText(), "");
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(d.form.relEnabled(i));

    // The filter keeps at most ten characters.
    d.form.typeInFilter("abcdefghijkl");
    EXPECT_EQ(d.form.filterText(), "abcdefghij");
    // The first click into a list composes, which empties the filter and enables every entry again.
    d.form.clickClassification(1);
    EXPECT_EQ(d.form.filterText(), "");
    EXPECT_TRUE(d.form.relEnabled(3));
}

// Select all also checks disabled entries. A second click unchecks everything, and a click while
// the box is grayed changes no check.
TEST(ClassificationDialog, SelectAllChecksEveryEntryDisabledOnesIncluded)
{
    DialogSetup d;
    d.form.clickClassification(0);
    d.form.typeInFilter("us");
    EXPECT_FALSE(d.form.relEnabled(1));
    d.form.check("btnSelectAll", 0, true);
    EXPECT_EQ(d.form.btnSelectAllState(), TRelForm::TCheckState::checked);
    EXPECT_EQ(d.checks(), (std::vector<bool>{true, true, true, true}));
    EXPECT_NE(d.form.markingStr.find("REL TO AUS, CAN, GBR, USA."), std::string::npos);
    d.form.clickSelectAll();
    EXPECT_EQ(d.checks(), (std::vector<bool>{false, false, false, false}));
    d.form.clickRelTo(2);
    d.form.setBtnSelectAllState(TRelForm::TCheckState::grayed);
    d.form.btnSelectAllClick();
    EXPECT_EQ(d.checks(), (std::vector<bool>{false, false, true, false}));
}

// A double click on the preview recomposes from the current checks without closing the dialog.
// Pressing the preview leaves the modal result unset, while Cancel sets it to Cancel.
TEST(ClassificationDialog, DoubleClickRebuildsWithoutClosing)
{
    DialogSetup d;
    d.form.clickClassification(2);
    d.form.setRelChecked(1, true); // no event: the preview is not rebuilt yet
    EXPECT_EQ(d.form.reOutput().plainText().find("REL TO CAN"), std::string::npos);
    EXPECT_TRUE(d.form.doubleClickOutput());
    EXPECT_NE(d.form.reOutput().plainText().find("REL TO CAN"), std::string::npos);
    d.form.press("reOutput");
    EXPECT_EQ(d.form.modalResult(), ModalResult::None);
    d.form.press("btnCancel");
    EXPECT_EQ(d.form.modalResult(), ModalResult::Cancel);
}

// Before d.version is set, the box shows the config version, date and time as empty; afterwards it
// shows them. A mouse-down on an entry sets the list's hint to that entry's text, and an index
// past the end or -1 clears the hint.
TEST(ClassificationDialog, VersionBoxAndHints)
{
    DialogSetup d;
    d.form.Version1Click();
    d.version = {"2026-12-01", "10:30:00", "7"};
    d.form.Version1Click();
    const auto boxes = d.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0],
              "information|OK,Cancel|Markwarden Version Information:\r   Markwarden v6.1\r   Config File Version: \r"
              "   Config File Date: \r   Config File Time: \r\rhttps://markwarden.example/");
    EXPECT_EQ(boxes[1],
              "information|OK,Cancel|Markwarden Version Information:\r   Markwarden v6.1\r   Config File Version: 7\r"
              "   Config File Date: 2026-12-01\r   Config File Time: 10:30:00\r\r"
              "https://markwarden.example/");

    d.form.clbRelToMouseDown(1);
    EXPECT_EQ(d.form.clbRelToHint(), "Canada");
    d.form.clbRelToMouseDown(4);
    EXPECT_EQ(d.form.clbRelToHint(), "");
    d.form.clbRelGroupMouseDown(0);
    EXPECT_EQ(d.form.clbRelGroupHint(), "Five eyes");
    d.form.clbRelGroupMouseDown(-1);
    EXPECT_EQ(d.form.clbRelGroupHint(), "");
}

// Every group box shows its caption in the full layout, and the compact layout keeps only those
// marked for it. The hint sits on GroupBox1, not on the radio group.
TEST(ClassificationDialog, TheGroupBoxesCarryTheirCaptionsAndTheClassificationBoxItsHint)
{
    struct Box {
        const char* name;
        const char* caption;
        bool inCompactWindow;
    };
    const Box boxes[] = {
        {"GroupBox1", "CLASSIFICATION", true},
        {"GroupBox2", "RELEASABLE TO", false},
        {"GroupBox3", "", true},
        {"gbFilter", "Filter", false},
        {"gbAction", "Action", true},
        {"GroupBox4", "RELEASE GROUP", false},
    };
    DialogSetup d;
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        EXPECT_EQ(d.state(box.name).kind, "groupbox");
        EXPECT_EQ(d.state(box.name).text, box.caption);
        EXPECT_TRUE(d.state(box.name).visible);
    }
    EXPECT_EQ(d.form.control("GroupBox1").Hint, "Select Classification of Email");
    EXPECT_EQ(d.form.control("rgClassifications").Hint, "");
    EXPECT_EQ(d.form.control("btnInsert").Hint, "Inserts Release Marker to Email");

    d.form.setCompactLayout();
    for (const Box& box : boxes)
        EXPECT_EQ(d.state(box.name).visible, box.inCompactWindow) << box.name;
}

// The full layout is 679 wide, sizeable and shows its menu. The compact one is 241 by 270 and not
// sizeable, hides the release list and the menu, and throws when the hidden Version1 item is
// pressed. The output keeps the window's width.
TEST(ClassificationDialog, LayoutsAndOutputSize)
{
    DialogSetup d;
    EXPECT_EQ(d.form.ClientWidth, 679);
    EXPECT_TRUE(d.form.sizeable());
    EXPECT_TRUE(d.form.menuItemsVisible());
    d.form.setCompactLayout();
    EXPECT_EQ(d.form.ClientWidth, 241);
    EXPECT_EQ(d.form.ClientHeight, 270);
    EXPECT_FALSE(d.state("clbRelTo").visible);
    EXPECT_FALSE(d.state("Version1").visible);
    EXPECT_THROW(d.form.press("Version1"), std::invalid_argument);
    EXPECT_TRUE(d.state("btnInsert").visible);
    EXPECT_FALSE(d.form.sizeable());
    EXPECT_FALSE(d.form.menuItemsVisible());
    EXPECT_EQ(d.form.reOutputWidth(), 241);

    // Release entries checked from a stored marking still show in the compact layout's marking.
    selectMarkingFromXJSON(d.form, R"({"x-class": "U", "x-rel": ["XUSA"]})");
    d.form.FormShow();
    EXPECT_NE(d.form.markingStr.find("REL TO USA."), std::string::npos);
    // With both translation lines off the marking has three lines instead of five, and FormShow
    // sizes the output to fit, so it becomes shorter.
    const int fiveLines = d.form.reOutputHeight();
    d.switches = {false, false};
    d.form.FormShow();
    const int threeLines = d.form.reOutputHeight();
    EXPECT_GT(fiveLines, threeLines);
    EXPECT_GT(threeLines, 5);
    // A request of 40 sets a height of 45, so the requested value is not taken as is.
    d.form.reOutputResizeRequest(40);
    EXPECT_EQ(d.form.reOutputHeight(), 45);
}

} // namespace
} // namespace mkw::addin

namespace mkw::addin {
namespace {

using Action = sim::FormAction;

// The dialog shown modally, as the classification command shows it: the scripted user works its controls.
TEST(ClassificationDialog, ShownModallyComposesOnShowAndInsertReturnsTheUsersMarking)
{
    // ShowModal plays the scripted user's actions against the form named RelForm: select
    // CONFIDENTIAL, check USA and press Insert, which returns Ok.
    DialogSetup d;
    selectMarkingFromXJSON(d.form, R"({"x-class": "U", "x-rel": []})");
    d.machine.user().expect(
        sim::ScriptedAnswer::form("RelForm", {{Action::Kind::Select, "rgClassifications", "CONFIDENTIAL"},
                                              {Action::Kind::Check, "clbRelTo", "USA"},
                                              {Action::Kind::Press, "btnInsert", ""}}));
    EXPECT_EQ(d.form.ShowModal(), ModalResult::Ok);

    // The window showed the seeded marking: the show handler composed it before the user saw it.
    const auto shown = d.machine.transcript().entries("form-shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].field("text").find("[UNCLASSIFIED]"), std::string::npos);
    EXPECT_NE(d.form.markingStr.find("[CONFIDENTIAL] REL TO USA."), std::string::npos);
    // The JSON carries the class the user chose, not the seeded one.
    EXPECT_EQ(d.form.xMarkingStr.find(R"("x-class": "C")") != std::string::npos, true);
}

TEST(ClassificationDialog, CancelAndTheCompactWindowsRefusals)
{
    DialogSetup d;
    selectMarkingFromXJSON(d.form, R"({"x-class": "U", "x-rel": []})");
    d.machine.user().expect(
        sim::ScriptedAnswer::form("RelForm", {{Action::Kind::Select, "rgClassifications", "CONFIDENTIAL"},
                                              {Action::Kind::Press, "btnCancel", ""}}));
    EXPECT_EQ(d.form.ShowModal(), ModalResult::Cancel);

    // The compact window does not show the release entries: checking one is refused and the user cancels.
    d.form.setCompactLayout();
    d.machine.user().expect(sim::ScriptedAnswer::form("RelForm", {{Action::Kind::Check, "clbRelTo", "USA"}}));
    // The refusal is logged once as a form error and leaves the entry unchecked.
    EXPECT_EQ(d.form.ShowModal(), ModalResult::Cancel);
    EXPECT_EQ(d.machine.transcript().entries("form-error").size(), 1u);
    EXPECT_FALSE(d.form.relChecked(1));
}

} // namespace
} // namespace mkw::addin
