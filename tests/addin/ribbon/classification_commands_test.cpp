// The classification commands through the ribbon: the split button's dialog seeded from the open item, Quick
// Select with its level rule, and the small commands of the mail host's tabs.

#include "addin/marking/marking_selection.hpp"
#include "addin/outlook/outlook_fixture.hpp"
#include "sim/outlook_attachments.hpp"

namespace {

using namespace mkw::addin;
using Action = mkw::sim::FormAction;
using mkw::sim::ScriptedAnswer;

constexpr const char* kSplitButton = "adxRibbonTab1Controls0Controls0Click";
constexpr const char* kQuickSelect = "rtMarkwardenOutlookControls0Controls0Controls0Controls1Click";

std::string classOf(const std::string& json)
{
    return xClassFromXJSONStr(json);
}

class ClassificationCommands : public OutlookTest {
protected:
    void run(const char* handler, const std::string& description = {})
    {
        mkw::framework::TadxRibbonButton sender;
        sender.Description = description;
        module.ribbonHandlers.at(handler)(&sender, {}, false);
    }
    // The dialog's seeded classification, as the window showed it to the user.
    std::string seededClassification()
    {
        const auto states = g().RelForm->controlStates();
        for (const auto& s : states)
            if (s.name == "rgClassifications" && s.itemIndex >= 0)
                return s.items[static_cast<std::size_t>(s.itemIndex)];
        return "(none)";
    }
};

TEST_F(ClassificationCommands, TheSplitButtonSeedsTheDialogFromTheMailAndInsertMarksIt)
{
    run(kSplitButton); // no compose window: nothing is shown
    EXPECT_TRUE(machine.transcript().entries("form-shown").empty());

    // A reply carrying the answered mail's marking: the dialog opens with it.
    auto mail = compose("RE: Plans", "x");
    setEmailUserProp(mail, kLastMarkProp, marking("CONFIDENTIAL", R"("DEU","FRA")"));
    machine.user().expect(ScriptedAnswer::form("RelForm", {{Action::Kind::Press, "btnCancel", ""}}));
    run(kSplitButton);
    EXPECT_EQ(seededClassification(), "CONFIDENTIAL");
    EXPECT_EQ(getEmailUserProp(mail, kCurrentMarkProp), "") << "cancelled: the mail is unchanged";
    EXPECT_EQ(getEmailUserProp(mail, kNextMarkProp), "");

    // The user chooses a higher classification; the release entries of the seed stay checked.
    machine.user().expect(ScriptedAnswer::form(
        "RelForm", {{Action::Kind::Select, "rgClassifications", "SECRET"}, {Action::Kind::Press, "btnInsert", ""}}));
    run(kSplitButton);
    const std::string current = getEmailUserProp(mail, kCurrentMarkProp);
    EXPECT_EQ(classOf(current), "SECRET");
    EXPECT_NE(current.find("\"DEU\""), std::string::npos);
    EXPECT_NE(mail->Body().find("SECRET"), std::string::npos);
    EXPECT_EQ(g().currentMarkingXJSON, current);

    // Opened again, the dialog shows the current marking.
    machine.user().expect(ScriptedAnswer::form("RelForm", {{Action::Kind::Press, "btnCancel", ""}}));
    run(kSplitButton);
    EXPECT_EQ(seededClassification(), "SECRET");
}

TEST_F(ClassificationCommands, QuickSelectInTheMailHostKeepsTheLevelOfTheAnsweredMail)
{
    struct Case {
        const char* last; // the answered mail's class, "" for none
        const char* chosen;
        bool applied;
    };
    for (const Case& c : {Case{"", "PUBLIC", true}, Case{"CONFIDENTIAL", "CONFIDENTIAL", true},
                          Case{"CONFIDENTIAL", "INTERNAL", false}, Case{"INTERNAL", "SECRET", true}}) {
        SCOPED_TRACE(std::string(c.last) + " then " + c.chosen);
        const std::size_t before = boxes().size();
        auto mail = compose("Hello", "x");
        if (*c.last) setEmailUserProp(mail, kLastMarkProp, marking(c.last));
        run(kQuickSelect, marking(c.chosen));
        EXPECT_EQ(classOf(getEmailUserProp(mail, kNextMarkProp)), c.applied ? "" : c.chosen)
            << "applied markings move on; a refused one stays as the next marking";
        EXPECT_EQ(classOf(getEmailUserProp(mail, kCurrentMarkProp)), c.applied ? c.chosen : "");
        ASSERT_EQ(boxes().size(), before + (c.applied ? 0 : 1));
        if (!c.applied) {
            EXPECT_EQ(boxes().back().field("text"),
                      "ERROR: Selected classification is lower than previous email classification.\r"
                      "(classify the email with a higher classification.)");
            EXPECT_EQ(boxes().back().field("buttons"), "Abort");
        }
        outlook.closeInspector(outlook.inspectors().back());
    }
}

TEST_F(ClassificationCommands, TheMailTabsSmallCommandsShowWhatTheyShould)
{
    auto mail = compose("Hello", "x");
    setEmailUserProp(mail, kLastMarkProp, "L");
    setEmailUserProp(mail, kEmailHandledProp, "yes");
    const std::size_t before = boxes().size();
    run("rtMarkwardenOutlookControls0Controls2Click");
    run("rtMarkwardenOutlookControls0Controls8Click");
    run("rtMarkwardenOutlook_AppointmentControls0Controls1Click");
    run("rtMarkwardenOutlookControls0Controls5Click");
    auto window = outlook.inspectors().back();
    window->attachmentSelection->selected = {std::make_shared<mkw::sim::outlook::Attachment>("a.docx", "a.docx", ""),
                                             std::make_shared<mkw::sim::outlook::Attachment>("b.pdf", "b.pdf", "")};
    run("adxRibbonContextMenu1Controls0Click");

    const auto shown = boxes();
    ASSERT_EQ(shown.size(), before + 5);
    EXPECT_EQ(shown[before].field("text"),
              "The following X-Header Information have been written/detected by Markwarden:\rlast marking: L\r"
              "current marking: \rnext marking: \rEmailHandled: yes");
    EXPECT_EQ(shown[before].field("icon"), "information");
    EXPECT_EQ(shown[before + 1].field("text").rfind("Markwarden user control.\r - Markwarden: Full selection menu", 0),
              0u);
    EXPECT_EQ(shown[before + 2].field("text"), "hello test button");
    EXPECT_EQ(shown[before + 3].field("text"), "attach name: a.docx");
    EXPECT_EQ(shown[before + 4].field("text"), "attach name: b.pdf");
}

TEST_F(ClassificationCommands, AComboBoxChangeAppliesTheMarkingOfTheItemNamedByItsText)
{
    auto mail = compose("Hello", "x");
    mkw::framework::TadxRibbonComboBox combo;
    combo.Items = {{"Public", marking("PUBLIC")}, {"Secret", marking("SECRET")}};
    combo.Text = "Secret";
    module.adxRibbonTab1Controls0Controls1Change(&combo);
    EXPECT_EQ(classOf(getEmailUserProp(mail, kCurrentMarkProp)), "SECRET");

    combo.Text = "Nonesuch";
    EXPECT_THROW(module.adxRibbonTab1Controls0Controls1Change(&combo), std::out_of_range);
    mkw::framework::TadxRibbonButton button;
    EXPECT_THROW(module.adxRibbonTab1Controls0Controls1Change(&button), std::bad_cast);
}

} // namespace
