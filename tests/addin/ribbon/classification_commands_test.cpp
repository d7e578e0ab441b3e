// The classification commands through the ribbon: the split button's dialog seeded from the open item, Quick
// Select with its level rule, in the mail host and in the three document hosts, and the small commands of the mail
// host's tabs.

#include "addin/core/balloon.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/outlook/outlook_fixture.hpp"
#include "addin/ribbon/ribbon_layout.hpp"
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

using mkw::platform::HostType;

// The add-in started in the word processor, the spreadsheet or the presentation host with the signed example
// configuration, whose default marking is INTERNAL and whose fifth Quick Select marking is SECRET.
class DocumentHostCommands : public AddInTest, public ::testing::WithParamInterface<HostType> {
protected:
    DocumentHostCommands()
    {
        publishExampleConfiguration();
        module.OnConnection(host(GetParam()));
        machine.loop().advance(500);
    }
    ~DocumentHostCommands() override { module.OnDisconnection(); }

    static constexpr const char* kName = "X-Markwarden-Marking";

    std::string tab() const
    {
        return GetParam() == HostType::Word ? "Word" : GetParam() == HostType::Excel ? "Excel" : "PowerPoint";
    }
    std::string appValue() const { return tab(); }
    // Opens a document (a workbook; a presentation whose one slide is in view and selected) without a new-document
    // event, carrying this marking JSON text when it is not empty.
    void open(const std::string& marking)
    {
        switch (GetParam()) {
        case HostType::Word:
            doc = std::make_shared<mkw::sim::word::Document>("Doc");
            if (!marking.empty()) doc->Variables()->Item(kName)->SetValue(marking);
            word.open(doc);
            break;
        case HostType::Excel:
            book = excel.openWorkbook("Book");
            if (!marking.empty())
                book->customProperties->Add(kName, false, mkw::platform::msoPropertyTypeString, marking);
            break;
        default:
            deck = powerpoint.newPresentation("Deck");
            slide = deck->addSlide();
            powerpoint.window()->selected = {slide};
            powerpoint.window()->viewed = slide;
            if (!marking.empty()) slide->tags->Add(kName, marking);
            break;
        }
    }
    // The marking stored on the open document.
    std::string stored() const
    {
        switch (GetParam()) {
        case HostType::Word:
            return doc->variable(kName).value_or("");
        case HostType::Excel: {
            const auto* property = book->customProperties->find(kName);
            return property ? property->Value() : "";
        }
        default:
            return slide->tags->Item(kName);
        }
    }
    void clickSplitButton() { module.ribbonAction({tab() + ".Markwarden.Classify"}, false); }
    void clickQuickSelect(int n) { module.ribbonAction({mkw::addin::ribbon::quickSelectSlot(tab(), n)}, false); }
    void answerDialog(std::vector<Action> actions)
    {
        machine.user().expect(ScriptedAnswer::form("RelForm", std::move(actions)));
    }
    std::string seededClassification()
    {
        for (const auto& s : mkw::addin::globals().RelForm->controlStates())
            if (s.name == "rgClassifications" && s.itemIndex >= 0)
                return s.items[static_cast<std::size_t>(s.itemIndex)];
        return "(none)";
    }
    std::vector<std::string> tips() { return mkw::addin::globals().Balloon->Memo1.Items; }

    TAddInModule module;
    std::shared_ptr<mkw::sim::word::Document> doc;
    std::shared_ptr<mkw::sim::excel::Workbook> book;
    std::shared_ptr<mkw::sim::powerpoint::Presentation> deck;
    std::shared_ptr<mkw::sim::powerpoint::Slide> slide;
};

TEST_P(DocumentHostCommands, TheSplitButtonSeedsTheDialogFromTheDocumentAndMarksIt)
{
    const std::string confidential =
        R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":[],"app":")" + appValue() + R"("})";
    struct Case {
        const char* what;
        std::string marking;
        std::string seed;
    };
    // Without a marking, the word processor and the spreadsheet take the configured default; the presentation host
    // takes its own standard marking, and without one the first classification.
    const Case cases[] = {{"marked", confidential, "CONFIDENTIAL"},
                          {"unmarked", "", GetParam() == HostType::PowerPoint ? "PUBLIC" : "INTERNAL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.marking);
        answerDialog({{Action::Kind::Press, "btnCancel", ""}});
        clickSplitButton();
        EXPECT_EQ(seededClassification(), c.seed);
        EXPECT_EQ(stored(), c.marking) << "cancelled: the document is unchanged";

        answerDialog({{Action::Kind::Select, "rgClassifications", "SECRET"}, {Action::Kind::Press, "btnInsert", ""}});
        clickSplitButton();
        EXPECT_EQ(classOf(stored()), "SECRET");
        EXPECT_EQ(mkw::addin::readMarkingJson(stored()).app, appValue());
    }
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(machine.user().problems().empty());
}

TEST_P(DocumentHostCommands, QuickSelectMarksTheDocumentAtOnce)
{
    open("");
    clickQuickSelect(5);
    EXPECT_EQ(classOf(stored()), "SECRET");
    EXPECT_EQ(mkw::addin::globals().currentMarkingXJSON, stored());
    EXPECT_TRUE(machine.transcript().entries("form-shown").empty());
    EXPECT_TRUE(boxes().empty());
}

// Without an open document both commands end in the framework's error box, as every failing office call does; the
// spreadsheet's marking reports its refused sheet write in the balloon instead. The host goes on either way.
TEST_P(DocumentHostCommands, WithoutADocumentTheCommandsFailAsAHostCallWould)
{
    const bool balloon = GetParam() == HostType::Excel;
    // The word processor and the spreadsheet show the dialog first, seeded with the default.
    if (GetParam() != HostType::PowerPoint) answerDialog({{Action::Kind::Press, "btnInsert", ""}});
    clickSplitButton();
    clickQuickSelect(5);

    const auto shown = boxes();
    ASSERT_EQ(shown.size(), balloon ? 0u : 2u);
    for (const auto& box : shown)
        EXPECT_NE(box.field("text").find("the add-in has fired an exception"), std::string::npos);
    EXPECT_EQ(tips().size(), balloon ? 2u : 0u);
    EXPECT_EQ(machine.transcript().entries("form-shown").size(), GetParam() == HostType::PowerPoint ? 0u : 1u);
    EXPECT_TRUE(machine.user().problems().empty());

    // The host still serves a document opened afterwards.
    open("");
    clickQuickSelect(5);
    EXPECT_EQ(classOf(stored()), "SECRET");
}

INSTANTIATE_TEST_SUITE_P(Hosts, DocumentHostCommands,
                         ::testing::Values(HostType::Word, HostType::Excel, HostType::PowerPoint),
                         [](const auto& info) {
                             return info.param == HostType::Word    ? std::string("Word")
                                    : info.param == HostType::Excel ? std::string("Excel")
                                                                    : std::string("PowerPoint");
                         });

} // namespace
