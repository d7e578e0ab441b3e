// Word document marking: the locked marking controls in every header and footer of every section, the document
// variable, the default marking of new documents, and the save and print checks.

#include "addin/core/add_in_fixture.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/word/word_marking.hpp"
#include "framework/handler_guard.hpp"
#include "sim/rtf_reader.hpp"
#include "support/test_files.hpp"

#include <filesystem>
#include <functional>
#include <utility>

namespace {

using namespace mkw::addin;
using mkw::platform::ComError;
namespace wd = mkw::platform::word;
using SimDocument = mkw::sim::word::Document;
using mkw::sim::word::Story;

// The marking most tests compose: class INTERNAL with no rel entries and an empty app. One test
// also stores this text directly as a document's variable, to make that document count as marked.
constexpr const char* kDefaultJson = R"({"type":"Normal","x-class":"INTERNAL","x-rel":[],"app":""})";

// Each test gets a module connected to the simulated word processor held by the base fixture, and
// disconnected again when the test ends. The helpers read the shared add-in globals, so a compose
// call changes what expectedText and expectComposedAlignments report until the next compose.
class WordMarking : public AddInTest {
protected:
    // The example configuration is published before OnConnection, so the module connects with it.
    // The machine's loop is then advanced by 500 before the test's first step.
    WordMarking()
    {
        publishExampleConfiguration();
        module.OnConnection(word);
        machine.loop().advance(500);
    }
    ~WordMarking() override { module.OnDisconnection(); }

    // Shorthand for the add-in globals; the const and static helpers call globals() directly.
    AddInGlobals& g() { return globals(); }

    // Composes the marking of a JSON text, as the classification commands do before they mark a document.
    std::string compose(const std::string& json)
    {
        // RelForm is shared global state. setRelForm takes the class from the JSON and an empty
        // extra list, and the app field is set before buildMarking so that the build sees it.
        auto& form = *g().RelForm;
        form.setRelForm(xClassFromXJSONStr(json), std::vector<std::string>{});
        g().classificationFormat.app = "Word";
        form.buildMarking();
        // compose writes currentMarkingXJSON itself, so tests can compare the variable
        // AddMarker2Doc writes against the X-JSON of the marking just built.
        g().currentMarkingXJSON = form.xMarkingStr;
        return form.markingStr;
    }

    // The marking's text as it stands in a story: paragraphs joined by CR.
    std::string expectedText() const
    {
        std::string text;
        // Example: composed paragraphs with runs "CLASS: ", "INTERNAL" and "Note" give "CLASS:
        // INTERNAL", CR, "Note". No CR follows the last line, so the tests add the story's own
        // paragraph marks themselves.
        for (const auto& p : globals().RelForm->reOutput().paragraphs()) {
            if (!text.empty()) text += "\r";
            for (const auto& r : p.runs)
                text += r.text;
        }
        return text;
    }

    // Collects the stories in document order: for each section and each index 1 to 3, the header
    // comes before the footer when both flags are set. Two sections with both flags therefore give
    // 12 stories. The pointers refer into doc and are usable only while it lives.
    std::vector<Story*> stories(SimDocument& doc, bool headers, bool footers)
    {
        std::vector<Story*> out;
        for (int s = 1; s <= doc.sectionCount(); ++s) {
            for (int i = 1; i <= 3; ++i) {
                if (headers) out.push_back(&doc.header(s, i));
                if (footers) out.push_back(&doc.footer(s, i));
            }
        }
        return out;
    }

    // Checks that a story holds exactly one content control, with the add-in's tag and title,
    // locked against deletion and editing, and spanning exactly the marking's text. A failed
    // ASSERT here ends only this helper, not the calling test.
    static void expectOneLockedMarking(const Story& story, const std::string& text)
    {
        ASSERT_EQ(story.controls().size(), 1u) << story.dump();
        const auto& cc = *story.controls().front();
        EXPECT_EQ(cc.tag, "Markwarden_Class");
        EXPECT_EQ(cc.title, "Classification");
        EXPECT_TRUE(cc.lockControl);
        EXPECT_TRUE(cc.lockContents);
        EXPECT_EQ(story.text(cc.start, cc.end), text) << story.dump();
    }

    // Each line of the marking in the story, from its first, stands with the alignment it was composed with.
    static void expectComposedAlignments(const Story& story, std::size_t first)
    {
        // lines holds the story's paragraphs as read back. There must be at least first plus the
        // composed count, or the indexing below would run past the end.
        const auto& composed = globals().RelForm->reOutput().paragraphs();
        const auto lines = story.rich();
        ASSERT_GE(lines.size(), first + composed.size()) << story.dump();
        for (std::size_t p = 0; p < composed.size(); ++p) {
            // Centre and right justify map to Word's centre and right values; every other
            // alignment counts as left.
            const int expected = composed[p].alignment == TAlignment::taCenter         ? wd::wdAlignParagraphCenter
                                 : composed[p].alignment == TAlignment::taRightJustify ? wd::wdAlignParagraphRight
                                                                                       : wd::wdAlignParagraphLeft;
            EXPECT_EQ(lines[first + p].alignment, expected) << "line " << p << "\n" << story.dump();
        }
    }

    // The add-in under test, new for each test and connected in the constructor.
    TAddInModule module;
};

TEST_F(WordMarking, EveryHeaderAndFooterOfEverySectionGetsOneLockedControlAndMarkingAgainUpdatesIt)
{
    // Two sections, with one existing paragraph in section 1's first header and in section 2's
    // first footer, to check that marking keeps text already there.
    auto doc = std::make_shared<SimDocument>("Two sections");
    doc->addSection();
    doc->header(1, 1).setRich({{0, {{"Letterhead", {}}}}});
    doc->footer(2, 1).setRich({{2, {{"Page", {}}}}});
    word.open(doc);
    // Both flags are on, so every one of the twelve stories must receive the marking.
    g().config.wordAddToHeader = g().config.wordAddToFooter = true;

    compose(kDefaultJson);
    const std::string first = expectedText();
    // Ensures the composition holds the class, so the equality checks below cannot pass on an
    // empty marking.
    ASSERT_NE(first.find("INTERNAL"), std::string::npos);
    module.AddMarker2Doc();
    for (Story* story : stories(*doc, true, true))
        expectOneLockedMarking(*story, first);
    EXPECT_EQ(doc->variable("X-Markwarden-Marking"), g().currentMarkingXJSON);
    // Text that was there stays, after the marking in a header and before it in a footer.
    EXPECT_EQ(doc->header(1, 1).text(), first + "\rLetterhead\r");
    EXPECT_EQ(doc->footer(2, 1).text(), "Page\r" + first + "\r");
    // A story that was empty holds one empty paragraph. The header's marking goes in above it and
    // the footer's marking below it, as these two lines show.
    EXPECT_EQ(doc->header(2, 3).text(), first + "\r\r");
    EXPECT_EQ(doc->footer(1, 2).text(), "\r" + first + "\r");

    // The marking is read back run by run as the composition made it.
    const auto& composed = g().RelForm->reOutput().paragraphs();
    // Font sizes come back in half points: a run composed at 10 points must read back with
    // halfPoints 20.
    const auto inserted = doc->header(1, 1).rich();
    ASSERT_GE(inserted.size(), composed.size());
    for (std::size_t p = 0; p < composed.size(); ++p) {
        ASSERT_EQ(inserted[p].runs.size(), composed[p].runs.size()) << p;
        for (std::size_t r = 0; r < composed[p].runs.size(); ++r) {
            EXPECT_EQ(inserted[p].runs[r].text, composed[p].runs[r].text);
            EXPECT_EQ(inserted[p].runs[r].format.font, composed[p].runs[r].format.font);
            EXPECT_EQ(inserted[p].runs[r].format.halfPoints, 2 * composed[p].runs[r].format.size);
        }
    }

    // Marking again updates in place: still one control per story, the new text, the other text kept.
    compose(R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":[],"app":""})");
    const std::string second = expectedText();
    // The second class must give different text, or an update could not be told apart from no
    // change.
    ASSERT_NE(second, first);
    module.AddMarker2Doc();
    // Marking twice with the same composition must neither add a second control nor duplicate the
    // text in any story.
    module.AddMarker2Doc();
    for (Story* story : stories(*doc, true, true))
        expectOneLockedMarking(*story, second);
    EXPECT_EQ(doc->header(1, 1).text(), second + "\rLetterhead\r");
    EXPECT_EQ(doc->footer(2, 1).text(), "Page\r" + second + "\r");
    EXPECT_EQ(doc->variable("X-Markwarden-Marking"), g().currentMarkingXJSON);
}

TEST_F(WordMarking, OnlyTheLastControlTaggedExactlyIsUpdated)
{
    auto doc = std::make_shared<SimDocument>("Tagged");
    word.open(doc);
    g().config.wordAddToHeader = true;
    g().config.wordAddToFooter = false;
    // Header 1: two controls with our tag; header 2: one whose tag differs in letter case.
    doc->header(1, 1).setRich({{0, {{"one", {}}}}, {0, {{"two", {}}}}});
    // The controls are added through the object model, without locks, one around each of header
    // 1's two paragraphs.
    auto h1 = doc->Sections()->Item(1)->Headers()->Item(1)->Range();
    for (int p = 1; p <= 2; ++p) {
        auto cc = doc->ContentControls()->Add(wd::wdContentControlRichText, h1->Paragraphs()->Item(p)->Range());
        cc->SetTag("Markwarden_Class");
    }
    doc->header(1, 2).setRich({{0, {{"other", {}}}}});
    // Because tag matching is case-sensitive, the marking goes into a new control and this one
    // keeps its text.
    doc->ContentControls()
        ->Add(wd::wdContentControlRichText, doc->Sections()->Item(1)->Headers()->Item(2)->Range())
        ->SetTag("markwarden_class");

    compose(kDefaultJson);
    const std::string text = expectedText();
    module.AddMarker2Doc();
    const auto& one = doc->header(1, 1).controls();
    // Only the last of the two exactly tagged controls is replaced and locked. The first keeps
    // "one" and stays unlocked, and the paragraph that held "two" now holds the marking.
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(doc->header(1, 1).text(one[0]->start, one[0]->end), "one");
    EXPECT_FALSE(one[0]->lockContents);
    EXPECT_EQ(doc->header(1, 1).text(one[1]->start, one[1]->end), text);
    EXPECT_TRUE(one[1]->lockContents);
    EXPECT_EQ(doc->header(1, 1).text(), "one\r" + text + "\r");

    const auto& two = doc->header(1, 2).controls();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->tag, "Markwarden_Class"); // the new one, above
    EXPECT_EQ(two[1]->tag, "markwarden_class");
    EXPECT_EQ(doc->header(1, 2).text(), text + "\rother\r");
    // Footers untouched, the variable written all the same.
    for (Story* story : stories(*doc, false, true))
        EXPECT_EQ(story->text(), "\r");
    EXPECT_EQ(doc->variable("X-Markwarden-Marking"), g().currentMarkingXJSON);
}

TEST_F(WordMarking, TheFlagsChooseHeadersAndFooters)
{
    struct Case {
        bool header, footer;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto c : cases) {
        // The trace shows the flags as digits, for example 01 for footer only.
        SCOPED_TRACE(std::to_string(c.header) + std::to_string(c.footer));
        auto doc = std::make_shared<SimDocument>("Flags");
        word.open(doc);
        g().config.wordAddToHeader = c.header;
        g().config.wordAddToFooter = c.footer;
        compose(kDefaultJson);
        module.AddMarker2Doc();
        for (Story* story : stories(*doc, true, false))
            EXPECT_EQ(story->controls().size(), c.header ? 1u : 0u);
        for (Story* story : stories(*doc, false, true))
            EXPECT_EQ(story->controls().size(), c.footer ? 1u : 0u);
        // The variable marks the document whatever is written in headers and footers, so that it can be saved.
        EXPECT_EQ(doc->variable("X-Markwarden-Marking"), g().currentMarkingXJSON);
        // Enforcement is on only around this save, which must pass because the variable is set. It
        // is off again before the next case.
        g().config.wordEnforceMarking = true;
        EXPECT_TRUE(word.save(doc));
        g().config.wordEnforceMarking = false;
    }
    // Checked once, after all cases: neither the markings nor the enforced saves showed any box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WordMarking, ANewDocumentGetsTheDefaultMarking)
{
    g().config.wordAddToHeader = g().config.wordAddToFooter = true;
    // Creating a document through the simulated word processor makes the add-in apply the default
    // marking by itself. The test calls neither compose nor AddMarker2Doc.
    auto doc = word.newDocument("Document1");
    EXPECT_EQ(doc->variable("X-Markwarden-Marking"), g().RelForm->xMarkingStr);
    EXPECT_NE(g().RelForm->xMarkingStr.find("\"INTERNAL\""), std::string::npos);
    EXPECT_NE(g().RelForm->xMarkingStr.find("\"Word\""), std::string::npos);
    // The default marking also becomes the current one. expectedText below reads the rich output
    // that this default composition left in RelForm.
    EXPECT_EQ(g().currentMarkingXJSON, g().RelForm->xMarkingStr);
    for (Story* story : stories(*doc, true, true))
        expectOneLockedMarking(*story, expectedText());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WordMarking, ANewDocumentStaysUntouchedWhenTheMarkingFileCannotBeMade)
{
    g().config.wordAddToHeader = g().config.wordAddToFooter = true;
    // The folder must resolve at the start. kept is a sibling path that holds the folder aside in
    // the second case.
    const auto appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    const auto kept = appData.parent_path() / "kept";
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no application-data folder",
         [&] { machine.profile().setFolderResolvable(mkw::platform::CSIDL_APPDATA, false); }},
        {"a file in the folder's place",
         [&] {
             std::filesystem::rename(appData, kept);
             mkw::test::writeFile(appData, "");
         }},
    };
    for (const auto& [name, arrange] : cases) {
        SCOPED_TRACE(name);
        // The count is taken before arranging, so that exactly the one box this new document
        // causes is checked.
        const std::size_t before = boxes().size();
        arrange();
        auto doc = word.newDocument(name);
        for (Story* story : stories(*doc, true, true))
            EXPECT_TRUE(story->controls().empty());
        EXPECT_FALSE(doc->variable("X-Markwarden-Marking"));
        EXPECT_EQ(boxes().size(), before + 1); // the framework's error box
        // Restored after each case so the next one starts with a resolvable folder. The folder is
        // renamed back only after the case that moved it, replacing the placeholder file.
        machine.profile().setFolderResolvable(mkw::platform::CSIDL_APPDATA, true);
        if (std::filesystem::exists(kept)) {
            std::filesystem::remove(appData);
            std::filesystem::rename(kept, appData);
        }
    }
}

TEST_F(WordMarking, AMailHostOnTheSameProfileCannotChangeTheMarkingBeingInserted)
{
    g().config.wordAddToHeader = g().config.wordAddToFooter = true;
    auto doc = std::make_shared<SimDocument>("Report");
    word.open(doc);
    compose(R"({"type":"Normal","x-class":"SECRET","x-rel":[],"app":""})");
    const std::string secret = expectedText();
    ASSERT_NE(secret.find("SECRET"), std::string::npos);

    // Between the composition and its insertion, the mail host, a process of its own on this profile, marks a mail
    // CONFIDENTIAL and sends it.
    mkw::test::TempFolder folder;
    // The scenario runs in the host program, a separate process sharing this test's profile root,
    // between compose and AddMarker2Doc.
    const auto scenario = folder.write("mail.scenario", R"(register
start outlook
advance 600ms
new-mail Plans Text
advance 1100ms
click OutlookCompose.Markwarden.Classify.Menu.Slot3
expect body CONFIDENTIAL
to bob@example.org
send
expect result sent
quit
)");
    const auto [status, transcript] = mkw::test::shell("'" MKW_HOST_PROGRAM "' run " + mkw::test::quoted(scenario) +
                                                       " --profile " + mkw::test::quoted(machine.profile().root()));
    // A zero status is required so the run is known to have completed; the transcript explains a
    // failure.
    ASSERT_EQ(status, 0) << transcript;

    // The inserted marking must still be the SECRET one composed before the mail was classified.
    module.AddMarker2Doc();
    for (Story* story : stories(*doc, true, true))
        expectOneLockedMarking(*story, secret);
    // No marking file may remain on the shared profile after the insertion.
    EXPECT_EQ(markingFilesLeft(), 0u);
}

TEST_F(WordMarking, SaveAndPrintAreRefusedForAnUnmarkedDocumentWhenEnforced)
{
    struct Case {
        bool enforce;
        const char* variable; // nullptr: none
        bool allowed;
    } cases[] = {
        {true, nullptr, false}, {true, "", false}, {true, "anything", true}, {false, nullptr, true}, {false, "", true},
    };
    // Only an enforced check with a missing or empty variable refuses. Any non-empty value passes,
    // and without enforcement everything passes.
    for (const auto c : cases) {
        SCOPED_TRACE(std::string(c.enforce ? "enforced " : "") + (c.variable ? c.variable : "(none)"));
        // Cleared for each case, because the number of boxes checked below is counted per case.
        machine.transcript().clear();
        g().config.wordEnforceMarking = c.enforce;
        auto doc = std::make_shared<SimDocument>("Doc");
        // The variable is set before the document is opened, so it is present whenever the save
        // and print checks run.
        if (c.variable) doc->Variables()->Item("X-Markwarden-Marking")->SetValue(c.variable);
        word.open(doc);
        EXPECT_EQ(word.save(doc), c.allowed);
        EXPECT_EQ(word.print(doc), c.allowed);
        auto shown = boxes();
        if (c.allowed) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        // A refusal shows one box for the save and then one for the print, both with the error
        // icon and only an Abort button.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].field("text"),
                  "ERROR: Document has not been classified.\r(classify the document and save it "
                  "afterwards.)");
        EXPECT_EQ(shown[1].field("text"), "ERROR: Document has not been printed.\r(classify the document and print it "
                                          "afterwards.)");
        for (const auto& box : shown) {
            EXPECT_EQ(box.field("icon"), "error");
            EXPECT_EQ(box.field("buttons"), "Abort");
        }
    }
}

TEST_F(WordMarking, TheCheckLooksAtTheDocumentBeingSavedAndKeepsAnEarlierCancel)
{
    g().config.wordEnforceMarking = true;
    auto marked = std::make_shared<SimDocument>("Marked");
    marked->Variables()->Item("X-Markwarden-Marking")->SetValue(kDefaultJson);
    auto unmarked = std::make_shared<SimDocument>("Unmarked");
    word.open(unmarked);
    word.open(marked); // active
    // The unmarked document is refused even though the marked one is active, so the check reads
    // the document handed to the event.
    EXPECT_FALSE(word.save(unmarked));
    EXPECT_TRUE(word.save(marked));

    // A passing check leaves the cancel as it finds it, also one that another handler set; a failing one sets it.
    bool saveAsUI = false;
    // The handlers are called directly with a shared cancel flag. Example: enforced, with cancel
    // false, the marked save and print leave it false and the unmarked print sets it true.
    // Unenforced, with cancel true, it stays true throughout.
    for (const bool enforce : {true, false}) {
        g().config.wordEnforceMarking = enforce;
        for (const bool before : {true, false}) {
            SCOPED_TRACE(std::to_string(enforce) + std::to_string(before));
            bool cancel = before;
            module.adxWordAppEvents1DocumentBeforeSave(&module, marked, saveAsUI, cancel);
            EXPECT_EQ(cancel, before);
            module.adxWordAppEvents1DocumentBeforePrint(&module, marked, cancel);
            EXPECT_EQ(cancel, before);
            // cancel carries over from the marked print, so it equals before unless the enforced
            // check on the unmarked document sets it.
            module.adxWordAppEvents1DocumentBeforePrint(&module, unmarked, cancel);
            EXPECT_EQ(cancel, enforce || before);
        }
    }
}

TEST_F(WordMarking, DocumentVariables)
{
    EXPECT_EQ(module.getWordDocVariable("X-Markwarden-Marking"), ""); // no document open
    // Setting a variable with no document open raises instead of being ignored.
    EXPECT_THROW(module.setWordDocVariable("X-Markwarden-Marking", "v"), ComError);
    auto doc = std::make_shared<SimDocument>("Doc");
    word.open(doc);
    EXPECT_EQ(module.getWordDocVariable("X-Markwarden-Marking"), ""); // no such variable
    module.setWordDocVariable("X-Markwarden-Marking", "v1");
    // A second set overwrites the value rather than adding a variable, as the count of one shows.
    module.setWordDocVariable("X-Markwarden-Marking", "v2");
    EXPECT_EQ(module.getWordDocVariable("X-Markwarden-Marking"), "v2");
    EXPECT_EQ(doc->variables().size(), 1u);
}

TEST_F(WordMarking, AFailedUpdateLeavesTheMarkingLockedAndAProtectedDocumentRaises)
{
    auto doc = std::make_shared<SimDocument>("Doc");
    word.open(doc);
    g().config.wordAddToHeader = true;
    g().config.wordAddToFooter = false;
    compose(kDefaultJson);
    module.AddMarker2Doc();
    const std::string before = doc->header(1, 1).dump();

    // An insertion from a path that does not exist raises for the story at section 1, index 1.
    // That story's dump, controls and locks included, stays exactly as before.
    EXPECT_THROW(module.addHeaderFooter(doc, 1, 1, true, "/nonexistent/MarkwardenTmp.rtf"), ComError);
    EXPECT_EQ(doc->header(1, 1).dump(), before);
    expectOneLockedMarking(doc->header(1, 1), expectedText());

    compose(kDefaultJson);
    // The first document is made read-only too, and a second read-only document is opened after
    // it; the checks below look at that second one.
    doc->setProtection(wd::wdAllowOnlyReading);
    auto fresh = std::make_shared<SimDocument>("Protected");
    fresh->setProtection(wd::wdAllowOnlyReading);
    word.open(fresh);
    EXPECT_THROW(module.AddMarker2Doc(), ComError);
    EXPECT_TRUE(fresh->header(1, 1).controls().empty());
    EXPECT_FALSE(fresh->variable("X-Markwarden-Marking"));
    EXPECT_EQ(markingFilesLeft(), 0u); // the failed operation's file went with it
}

TEST_F(WordMarking, TextTheUserAddedAroundTheMarkingSurvivesAnUpdate)
{
    auto doc = std::make_shared<SimDocument>("Doc");
    word.open(doc);
    g().config.wordAddToHeader = g().config.wordAddToFooter = true;
    compose(kDefaultJson);
    module.AddMarker2Doc();
    const std::string text = expectedText();
    // A paragraph typed above the header's marking and one below the footer's.
    doc->header(1, 1);
    auto header = doc->Sections()->Item(1)->Headers()->Item(1)->Range();
    // Collapsing the header to its start and setting text inserts before the marking. Collapsing
    // the footer to its end inserts before the story's final paragraph mark, as the expected text
    // shows.
    header->Collapse(wd::wdCollapseStart);
    header->SetText("Above\r");
    auto footer = doc->Sections()->Item(1)->Footers()->Item(1)->Range();
    footer->Collapse(wd::wdCollapseEnd);
    footer->SetText("\rBelow");
    // Example: the header was the marking and an empty paragraph, that is the text, CR, CR;
    // "Above" and a CR now come before it.
    ASSERT_EQ(doc->header(1, 1).text(), "Above\r" + text + "\r\r");
    ASSERT_EQ(doc->footer(1, 1).text(), "\r" + text + "\rBelow\r");

    compose(R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":[],"app":""})");
    module.AddMarker2Doc();
    const std::string second = expectedText();
    EXPECT_EQ(doc->header(1, 1).text(), "Above\r" + second + "\r\r");
    EXPECT_EQ(doc->footer(1, 1).text(), "\r" + second + "\rBelow\r");
}

TEST_F(WordMarking, TextTypedBesideTheMarkingInItsParagraphSurvivesEveryRemarking)
{
    // Section n holds case n in all six of its headers and footers: text before the marking, after it, and both.
    struct Typed {
        std::string before, after;
    };
    // The third case has text on both sides and includes non-ASCII bytes.
    const Typed typed[] = {{"Page 1 - ", ""}, {"", " | Draft"}, {"Ref: 7 ", " \xE2\x80\x93 Seite 1"}};
    auto doc = std::make_shared<SimDocument>("Typed");
    doc->addSection();
    doc->addSection();
    word.open(doc);
    g().config.wordAddToHeader = g().config.wordAddToFooter = true;
    compose(kDefaultJson);
    module.AddMarker2Doc();
    for (int section = 1; section <= 3; ++section) {
        const Typed& t = typed[section - 1];
        for (int i = 1; i <= 3; ++i) {
            auto s = doc->Sections()->Item(section);
            // For index i of this section: the header range, then the footer range, each with the
            // marking's control as its first control.
            for (const auto& stories : {s->Headers(), s->Footers()}) {
                auto story = stories->Item(i)->Range();
                auto marking = story->ContentControls()->Item(1)->Range();
                // As the user types: after the control first, so that its start stays where it was.
                story->SetRange(marking->End(), marking->End());
                story->SetText(t.after);
                story->SetRange(marking->Start(), marking->Start());
                story->SetText(t.before);
            }
        }
    }

    // Five rounds of classes, coming back to SECRET at the end, so each remarking replaces the
    // text the previous round put in beside the typed text.
    const char* const classes[] = {"SECRET", "CONFIDENTIAL", "INTERNAL", "PUBLIC", "SECRET"};
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(classes[round]);
        compose(std::string(R"({"type":"Normal","x-class":")") + classes[round] + R"(","x-rel":[],"app":""})");
        const std::string text = expectedText();
        module.AddMarker2Doc();
        for (int section = 1; section <= 3; ++section) {
            const Typed& t = typed[section - 1];
            for (int i = 1; i <= 3; ++i) {
                SCOPED_TRACE("section " + std::to_string(section) + " kind " + std::to_string(i));
                // Example for section 2: the header reads the marking, " | Draft", CR, CR; the
                // footer reads an empty paragraph followed by the same line.
                expectOneLockedMarking(doc->header(section, i), text);
                expectOneLockedMarking(doc->footer(section, i), text);
                // A header's marking stands above the story's first paragraph, a footer's below its last.
                EXPECT_EQ(doc->header(section, i).text(), t.before + text + t.after + "\r\r");
                EXPECT_EQ(doc->footer(section, i).text(), "\r" + t.before + text + t.after + "\r");
            }
        }
    }
}

TEST_F(WordMarking, EveryRemarkingLeavesOneMarkingWithItsOwnLinesWhateverItEndsWith)
{
    // A marking that ends with line breaks ends with empty lines of its own: they stay inside its control, so that
    // the next marking replaces them instead of leaving them behind.
    for (const char* ending : {"", "<BR>", "<br><BR>"}) {
        SCOPED_TRACE(ending);
        auto doc = std::make_shared<SimDocument>("Endings");
        doc->header(1, 1).setRich({{0, {{"Letterhead", {}}}}});
        doc->footer(1, 1).setRich({{2, {{"Page", {}}}}});
        word.open(doc);
        g().config.wordAddToHeader = g().config.wordAddToFooter = true;
        // The ending stays set for all four classes of this pass and is replaced at the next pass.
        g().classificationFormat.afterComplClass = ending;
        for (const char* xClass : {"SECRET", "INTERNAL", "SECRET", "CONFIDENTIAL"}) {
            SCOPED_TRACE(xClass);
            compose(std::string(R"({"type":"Normal","x-class":")") + xClass + R"(","x-rel":[],"app":""})");
            const std::string text = expectedText();
            module.AddMarker2Doc();
            expectOneLockedMarking(doc->header(1, 1), text);
            expectOneLockedMarking(doc->footer(1, 1), text);
            EXPECT_EQ(doc->header(1, 1).text(), text + "\rLetterhead\r");
            EXPECT_EQ(doc->footer(1, 1).text(), "Page\r" + text + "\r");
            // The paragraph made for a new control is centred; the marking's own lines keep their alignment.
            expectComposedAlignments(doc->header(1, 1), 0);
            expectComposedAlignments(doc->footer(1, 1), 1);
        }
    }
}

} // namespace
