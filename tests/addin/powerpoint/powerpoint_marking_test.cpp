/*
 * Tests the add-in's PowerPoint marking against a simulated host: marking the selected slides with
 * a tag and a "Markwarden" text box, the check that runs before save and print, the presentation's
 * custom properties, and how new slides get a default marking. The fixture connects the module to
 * the simulated host, fills the globals and the release form with the small marking configuration,
 * and opens one presentation. Each test then drives either a module method or a host event such as
 * newSlide, save or print. It reads the result back from slide tags, marker shapes, message boxes
 * in the machine transcript and the globals. The constructor connects before it touches the
 * globals, and the destructor disconnects.
 */
#include "addin/core/add_in_fixture.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/rel_form.hpp"
#include "platform/com.hpp"

namespace {

using namespace mkw::addin;
namespace ppsim = mkw::sim::powerpoint;
using mkw::platform::ComError;
using mkw::sim::FormAction;
using mkw::sim::ScriptedAnswer;

// Level 0 "U", 1 "R", 2 "C"; "S" has a level that is not a number, "Z" is not configured.
std::string marking(const std::string& code, std::vector<std::string> rel = {})
{
    // The result is the exact text the add-in writes into tags and properties, so tests compare it
    // with what they read back.
    return markingJsonText(code, rel, "PowerPoint");
}

// The line that follows the error list in the check's message box; the expected box text is
// "ERROR: " + errors + "\r" + kError.
constexpr const char* kError = "       (please correct, then the presentation can be saved or printed)";

// The add-in connected to the presentation host, with the small marking configuration of the marking tests and
// one open presentation.
class PowerPointMarking : public AddInTest {
protected:
    // The constructor connects the module before it sets the globals, because the tests rely on
    // the module holding the simulated host.
    PowerPointMarking()
    {
        module.OnConnection(powerpoint);
        // The config-loading timer is switched off, so it does not fire while the tests advance
        // the simulated loop.
        module.TimerLoadConfig.setEnabled(false);
        AddInGlobals& g = globals();
        g.classificationFormat = mkw::addin::testing::sampleFormat();
        g.classificationFormat.app = "PowerPoint";
        g.translationSwitches = {true, true};
        // This is the tag and property name that every test looks up.
        g.xMarkingName = "xMarkingName";
        // The release form gets the sample classifications and releases, so "U", "R" and "C"
        // resolve and "Z" does not.
        mkw::addin::testing::fillClassifications(*g.RelForm);
        mkw::addin::testing::fillReleases(*g.RelForm, false);
        // Tests may point deck at another presentation; slide, property and setMasterTexts always
        // act on the current one.
        deck = powerpoint.newPresentation("Deck");
    }
    // The destructor disconnects; a test that swaps FPowerPoint must put the host back before it
    // ends.
    ~PowerPointMarking() override { module.OnDisconnection(); }

    // A slide carrying these tags, added without the new-slide event.
    std::shared_ptr<ppsim::Slide> slide(const std::string& tag = {})
    {
        // The slide is added straight to the deck, so no new-slide event fires and no
        // default-marking timer starts, unlike powerpoint.newSlide.
        auto added = deck->addSlide();
        // An empty tag adds no entry at all, so Item later gives "" and entries stays empty.
        if (!tag.empty()) added->tags->Add("xMarkingName", tag);
        return added;
    }
    void select(std::vector<std::shared_ptr<ppsim::Slide>> slides)
    {
        // The window's selection is the set of slides that addMarker2PowerPoint marks.
        powerpoint.window()->selected = std::move(slides);
    }

    // Only shapes named "Markwarden" count as marker boxes; titles, pictures and other shapes are
    // skipped.
    static std::vector<std::shared_ptr<ppsim::Shape>> markers(const ppsim::Slide& s)
    {
        std::vector<std::shared_ptr<ppsim::Shape>> out;
        for (const auto& shape : s.shapes->items)
            if (shape->Name() == "Markwarden") out.push_back(shape);
        return out;
    }
    static std::string text(const ppsim::Shape& shape) { return shape.textFrame->store->text(); }
    // What the marker of a slide marked with this marking shows, composed on a form of its own.
    static std::string expectedText(const std::string& code, std::vector<std::string> rel = {})
    {
        // The marking is built on a fresh setup rather than the global release form, so the
        // expected text does not depend on what a test has already done to the globals.
        mkw::addin::testing::MarkingSetup s;
        s.format.app = "PowerPoint";
        s.form.setRelForm(code, rel);
        s.form.buildMarking();
        // The range writes into a store of its own, and that store's text is the expected marker
        // text.
        auto store = std::make_shared<ppsim::TextStore>();
        ppsim::TextRange range(store);
        s.form.buildMarkingTextRange(range);
        return store->text();
    }
    // The plain text of a marking, as the slides' composition gives it.
    static std::string plainText(const std::string& code)
    {
        // This returns the plain string from buildMarking, which the check puts into the master
        // headers and footers.
        mkw::addin::testing::MarkingSetup s;
        s.format.app = "PowerPoint";
        s.form.setRelForm(code, std::vector<std::string>{});
        return s.form.buildMarking();
    }
    void setMasterTexts(const std::string& text)
    {
        // Both masters get the same header and footer text, so the check test can see it replaced
        // or cleared.
        for (const auto& master : {deck->notesMaster, deck->handoutMaster}) {
            master->headersFooters->header->text = text;
            master->headersFooters->footer->text = text;
        }
    }
    std::string property(const std::string& name)
    {
        // "(none)" tells a missing property apart from a property whose value is empty; an
        // untagged first slide gives "" while a presentation with no slides gives "(none)".
        const auto* found = deck->customProperties->find(name);
        return found ? found->Value() : "(none)";
    }

    TAddInModule module;
    std::shared_ptr<ppsim::Presentation> deck;
};

// The marker is centred on the slide master's width and sits on its bottom edge, with the release
// form's output size.
TEST_F(PowerPointMarking, EachSelectedSlideGetsTheTagAndItsOwnBoxCentredAtTheBottom)
{
    struct Case {
        float masterWidth, masterHeight;
        int outputWidth;
    } cases[] = {{960, 540, 679}, {720, 540, 400}, {612.5f, 792.25f, 301}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masterWidth);
        // The slides are cleared so each case starts from an empty deck.
        deck->slides.clear();
        deck->slideMaster->width = c.masterWidth;
        deck->slideMaster->height = c.masterHeight;
        // The client width of the release form sets the output width, which reOutputWidth must
        // then report back.
        globals().RelForm->ClientWidth = c.outputWidth;
        // The slide named other is left unselected and must end with no tag and no shapes.
        auto one = slide(), two = slide(), other = slide();
        select({one, two});
        module.addMarker2PowerPoint(marking("R", {"XCAN"}));

        const TRelForm& form = *globals().RelForm;
        const double w = form.reOutputWidth(), h = form.reOutputHeight();
        EXPECT_EQ(w, c.outputWidth);
        for (const auto& marked : {one, two}) {
            EXPECT_EQ(marked->tags->Item("xMarkingName"), marking("R", {"XCAN"}));
            auto boxes = markers(*marked);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(text(*boxes[0]), expectedText("R", {"XCAN"}));
            EXPECT_EQ(boxes[0]->orientation, 1);
            // The expected position is computed in double and cast to float, the type the shape
            // fields hold, so the test compares exact values.
            EXPECT_EQ(boxes[0]->left, static_cast<float>(c.masterWidth / 2.0 - w / 2));
            EXPECT_EQ(boxes[0]->top, static_cast<float>(c.masterHeight - h));
            EXPECT_EQ(boxes[0]->width, static_cast<float>(w));
            EXPECT_EQ(boxes[0]->height, static_cast<float>(h));
        }
        EXPECT_TRUE(other->shapes->items.empty());
        EXPECT_TRUE(other->tags->entries.empty());
    }
    // Nothing else of the presentation changes.
    EXPECT_EQ(deck->customProperties->Count(), 0);
    EXPECT_EQ(deck->notesMaster->headersFooters->header->text, "");
    EXPECT_EQ(globals().currentMarkingXJSON, marking("R", {"XCAN"}));
}

// The first existing marker box gets the new text and keeps its place and size. Later marker boxes
// are emptied but stay, so the count stays at 5. Shapes with other names are left as they were.
TEST_F(PowerPointMarking, ExistingBoxesAreReusedWhereTheyStandAndExtraOnesAreEmptied)
{
    auto s = slide();
    auto add = [&](const std::string& name, bool textFrame = true) {
        // From the checks further down, the arguments are the name, left 5, top 6, width 70,
        // height 80, and whether the shape has a text frame.
        auto shape = std::make_shared<ppsim::Shape>(name, 5, 6, 70, 80, textFrame);
        if (textFrame) shape->textFrame->store->insert(0, "old " + name);
        s->shapes->items.push_back(shape);
        return shape;
    };
    auto title = add("Title 1");
    auto first = add("Markwarden");
    auto second = add("Markwarden");
    auto picture = add("Picture", false);
    auto third = add("Markwarden");
    select({s});
    module.addMarker2PowerPoint(marking("C"));

    EXPECT_EQ(s->shapes->items.size(), 5u);
    EXPECT_EQ(text(*title), "old Title 1");
    EXPECT_EQ(text(*first), expectedText("C"));
    EXPECT_EQ(text(*second), "");
    EXPECT_EQ(text(*third), "");
    // The user's place and size of the box stay.
    EXPECT_EQ(first->left, 5);
    EXPECT_EQ(first->top, 6);
    EXPECT_EQ(first->width, 70);
    EXPECT_EQ(first->height, 80);
}

// The same slide s is used in every case, and the cases run in order. Only the last case selects s
// and gives it a marker without a text frame, so only that case leaves a tag behind.
TEST_F(PowerPointMarking, AFailureEndsTheMarkingAtItsStep)
{
    auto s = slide();
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string markingText;
        bool composed; // the composition succeeded before the failure
    } cases[] = {
        {"unknown class", [] {}, marking("Z"), false},
        {"no slide selected", [&] { select({}); }, marking("R"), true},
        {"a marker without text frame",
         [&] {
             select({s});
             s->shapes->items.push_back(std::make_shared<ppsim::Shape>("Markwarden", 0, 0, 1, 1, false));
         },
         marking("R"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The current marking is reset to "before" in each case, to show whether that case's
        // composition replaced it.
        globals().currentMarkingXJSON = "before";
        c.arrange();
        EXPECT_ANY_THROW(module.addMarker2PowerPoint(c.markingText));
        // An unknown class fails while the marking is composed, so the current marking stays
        // "before". The other two cases fail after composing, so it already holds the new marking.
        EXPECT_EQ(globals().currentMarkingXJSON, c.composed ? c.markingText : "before");
        // Only a failure after the tag was written leaves it.
        EXPECT_EQ(s->tags->Item("xMarkingName"), c.name == "a marker without text frame" ? c.markingText : "");
    }
}

// The marking is done while the application-data folder cannot be resolved, so any attempt to make
// a marking file there would fail or leave a file behind.
TEST_F(PowerPointMarking, SlidesAreMarkedWithoutAnyMarkingFile)
{
    // The presentation host writes the marking into its text boxes itself: it needs no marking file, and no
    // application-data folder to make one in.
    auto s = slide();
    select({s});
    machine.profile().setFolderResolvable(mkw::platform::CSIDL_APPDATA, false);
    module.addMarker2PowerPoint(marking("C"));
    // The folder is made resolvable again right after the call, so the rest of the test and the
    // teardown run as usual.
    machine.profile().setFolderResolvable(mkw::platform::CSIDL_APPDATA, true);
    EXPECT_EQ(s->tags->Item("xMarkingName"), marking("C"));
    ASSERT_EQ(markers(*s).size(), 1u);
    EXPECT_EQ(text(*markers(*s)[0]), expectedText("C"));
    EXPECT_EQ(markingFilesLeft(), 0u);
}

// Each case lists slide codes and the error list they should produce. For example, {"", "R", "U"}
// reports slide 1 as unclassified and slides 2 and 3 as higher. {"U", "C", "S"} reports C (level
// 2) as above U (level 0), and S because its level is not a number. A lower slide after a higher
// first one, as in {"R", "R", "U"}, is no error. Every error ends with "\r".
TEST_F(PowerPointMarking, TheCheckReportsUnclassifiedAndHigherSlidesAndRefreshesTheOthers)
{
    struct Case {
        std::vector<std::string> tags; // "" for no tag
        std::string errors;            // the error list, empty for none
    } cases[] = {
        {{"C", "R", "C"}, ""},
        {{"R", "U", "R", "R"}, ""},
        {{"", "R", "U"},
         "Slide 1 has no classification\rSlide 2 has higher classification than first slide\r"
         "Slide 3 has higher classification than first slide\r"},
        {{"R", "R", "R", "Z", "R"}, "Slide 4 has no classification\r"},
        {{"U", "C", "S"}, "Slide 2 has higher classification than first slide\rSlide 3 has no classification\r"},
        {{"R", "R", "U"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errors);
        deck->slides.clear();
        // The transcript and the current marking text are cleared per case, so boxes and globals
        // reflect only this case.
        machine.transcript().clear();
        globals().currentMarkingText.clear();
        // What the masters show from before, of another presentation say.
        setMasterTexts("stale");
        std::string lastClassified;
        for (const std::string& code : c.tags) {
            auto s = slide(code.empty() ? "" : marking(code));
            // Each slide gets a stale marker. Classified slides must get it refreshed, and
            // unclassified slides keep "stale".
            auto old = std::make_shared<ppsim::Shape>("Markwarden", 1, 2, 3, 4);
            old->textFrame->store->insert(0, "stale");
            s->shapes->items.push_back(old);
            // This records the last slide whose code is configured and has a numeric level, which
            // should be the current marking afterwards.
            if (!code.empty() && code != "Z" && code != "S") lastClassified = code;
        }

        // The check returns true only when the error list is empty.
        EXPECT_EQ(module.powerPointEnsureMarkings(), c.errors.empty());

        auto shown = boxes();
        if (c.errors.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].field("text"), "ERROR: " + c.errors + "\r" + kError);
            EXPECT_EQ(shown[0].field("icon"), "error");
            EXPECT_EQ(shown[0].field("buttons"), "Abort");
        }
        for (std::size_t i = 0; i < c.tags.size(); ++i) {
            const bool classified = !c.tags[i].empty() && c.tags[i] != "Z" && c.tags[i] != "S";
            auto& shapes = deck->slides[i]->shapes->items;
            ASSERT_EQ(shapes.size(), 1u);
            EXPECT_EQ(text(*shapes[0]), classified ? expectedText(c.tags[i]) : "stale") << i;
        }
        // Slide 1's tag is copied into the property; an untagged slide 1 gives an empty property
        // rather than none.
        EXPECT_EQ(property("xMarkingName"), c.tags[0].empty() ? "" : marking(c.tags[0]));
        // The composition of the last classified slide stays current.
        EXPECT_EQ(globals().currentMarkingXJSON, marking(lastClassified));
        // The masters carry the plain marking of the first slide, which every slide is checked against, report or
        // not; without one they are cleared.
        const std::string plain = c.tags[0].empty() ? "" : plainText(c.tags[0]);
        EXPECT_EQ(deck->notesMaster->headersFooters->header->text, plain);
        EXPECT_EQ(deck->notesMaster->headersFooters->footer->text, plain);
        if (!plain.empty()) {
            // When the first slide has a plain marking, the notes master shows its header and
            // footer, while the handout master's header stays hidden.
            EXPECT_EQ(deck->notesMaster->headersFooters->header->visible, 1);
            EXPECT_EQ(deck->notesMaster->headersFooters->footer->visible, 1);
        }
        EXPECT_EQ(deck->handoutMaster->headersFooters->header->text, plain);
        EXPECT_EQ(deck->handoutMaster->headersFooters->footer->text, plain);
        EXPECT_EQ(deck->handoutMaster->headersFooters->header->visible, 0);
        // Whatever the outcome, the check ends with the progress window hidden and its bar at 100.
        EXPECT_FALSE(globals().ProgressForm->Visible());
        EXPECT_EQ(globals().ProgressForm->pb.Position, 100);
    }
}

// With no slides, the check shows a balloon instead of a message box and writes no property.
TEST_F(PowerPointMarking, TheProgressWindowSitsAtTheHostsCentreAndAnEmptyPresentationIsRefused)
{
    EXPECT_FALSE(module.powerPointEnsureMarkings());
    EXPECT_TRUE(boxes().empty());
    auto shown = machine.transcript().entries("window-shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].field("form"), "Balloon");
    EXPECT_NE(shown[0].field("text").find("no slide in presentation, will not save or print an empty presentation"),
              std::string::npos);
    EXPECT_TRUE(deck->customProperties->Count() == 0);

    slide(marking("U"));
    // Halves go to the even neighbour.
    powerpoint.window()->top = 0;
    powerpoint.height = 5;
    powerpoint.window()->left = 1;
    powerpoint.width = 5;
    EXPECT_TRUE(module.powerPointEnsureMarkings());
    EXPECT_EQ(globals().ProgressForm->Top, 2);
    EXPECT_EQ(globals().ProgressForm->Left, 4);
    EXPECT_EQ(machine.transcript().entries("window-shown").back().field("form"), "ProgressForm");
    EXPECT_FALSE(globals().ProgressForm->Visible());
}

// A marker without a text frame makes the check throw ComError partway through, yet the progress
// window must still end hidden.
TEST_F(PowerPointMarking, ACheckThatFailsPartWayHidesTheProgressWindow)
{
    slide(marking("U"));
    deck->slides[0]->shapes->items.push_back(std::make_shared<ppsim::Shape>("Markwarden", 0, 0, 1, 1, false));
    EXPECT_THROW(module.powerPointEnsureMarkings(), ComError);
    EXPECT_FALSE(globals().ProgressForm->Visible());
}

// Property names match regardless of case. Setting "DEFAULTMARKING" replaces the value but keeps
// the first spelling, and the count stays at 1.
TEST_F(PowerPointMarking, CustomPropertiesAreCreatedAsTextAndReadBackEmptyWhenMissing)
{
    EXPECT_EQ(module.getPowerPointDocProperty("defaultMarking"), "");
    module.setPowerPointDocProperty("defaultMarking", "one");
    module.setPowerPointDocProperty("DEFAULTMARKING", "two");
    EXPECT_EQ(deck->customProperties->Count(), 1);
    EXPECT_EQ(module.getPowerPointDocProperty("defaultMarking"), "two");
    EXPECT_EQ(deck->customProperties->Item(1)->Name(), "defaultMarking");

    mkw::sim::powerpoint::Application empty;
    // With no host, get gives "" and set throws ComError; a host with no presentation also gives
    // "".
    module.FPowerPoint = nullptr;
    EXPECT_EQ(module.getPowerPointDocProperty("defaultMarking"), "");
    EXPECT_THROW(module.setPowerPointDocProperty("defaultMarking", "x"), ComError);
    module.FPowerPoint = &empty;
    EXPECT_EQ(module.getPowerPointDocProperty("defaultMarking"), "");
    // The host is restored so that the fixture's disconnect runs against it.
    module.FPowerPoint = &powerpoint;
}

// When the presentation carries a default, the new-slide event marks the slide at once and never
// starts the timer.
TEST_F(PowerPointMarking, ANewSlideTakesThePresentationsDefaultMarkingAtOnce)
{
    deck->customProperties->Add("defaultMarking", false, 4, marking("C"));
    auto s = powerpoint.newSlide(deck);
    EXPECT_EQ(s->tags->Item("xMarkingName"), marking("C"));
    ASSERT_EQ(markers(*s).size(), 1u);
    EXPECT_EQ(text(*markers(*s)[0]), expectedText("C"));
    EXPECT_FALSE(module.TimerPptDefaultMarking.Enabled());
}

// Without a presentation default, the new slide stays unmarked until the 100 ms timer fires. The
// timer then uses the start-up marking, or it tells the user and shows the release form. Only an
// insert from the form becomes the default; a cancel falls back to the current marking, or to
// none.
TEST_F(PowerPointMarking, WithoutAPresentationDefaultTheNewSlideIsMarkedAfterTheTimer)
{
    struct Case {
        std::string name;
        bool useDefaultMarking;
        std::string currentBefore; // the current marking before the dialog
        std::optional<std::vector<FormAction>> dialog;
        std::string expectedTag; // "" for no marking
    } cases[] = {
        {"start-up default", true, marking("R"), std::nullopt,
         R"({"app":"PowerPoint","x-class":"U","x-rel":[],"type":"Normal"})"},
        {"dialog inserts", false, "",
         std::vector<FormAction>{{FormAction::Kind::Select, "rgClassifications", "#2"},
                                 {FormAction::Kind::Press, "btnInsert", ""}},
         marking("C")},
        {"dialog cancelled, a marking was current", false, marking("R"),
         std::vector<FormAction>{{FormAction::Kind::Press, "btnCancel", ""}}, marking("R")},
        {"dialog cancelled, none was current", false, "",
         std::vector<FormAction>{{FormAction::Kind::Press, "btnCancel", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh presentation, so the defaultMarking property starts out missing.
        deck = powerpoint.newPresentation(c.name);
        machine.transcript().clear();
        AddInGlobals& g = globals();
        g.useDefaultMarking = c.useDefaultMarking;
        g.initialMarkingXJSON = R"({"type":"Normal","x-class":"U","x-rel":[],"app":"email"})";
        g.currentMarkingXJSON = c.currentBefore;
        if (c.dialog) {
            // In the dialog cases, the user first acknowledges the information box and then works
            // the release form; "#2" selects the third classification, "C".
            machine.user().expect(ScriptedAnswer::press(mkw::platform::DialogButton::Ok));
            machine.user().expect(ScriptedAnswer::form("RelForm", *c.dialog));
        }

        auto s = powerpoint.newSlide(deck);
        EXPECT_TRUE(module.TimerPptDefaultMarking.Enabled());
        EXPECT_TRUE(s->tags->entries.empty());
        // At 99 ms nothing has happened yet; the extra 1 ms reaches 100 ms, the timer fires and it
        // disables itself.
        machine.loop().advance(99);
        EXPECT_TRUE(s->tags->entries.empty());
        machine.loop().advance(1);
        EXPECT_FALSE(module.TimerPptDefaultMarking.Enabled());

        EXPECT_EQ(s->tags->Item("xMarkingName"), c.expectedTag);
        EXPECT_EQ(markers(*s).size(), c.expectedTag.empty() ? 0u : 1u);
        if (c.useDefaultMarking) {
            // In the start-up case, the initial marking itself is rewritten to the PowerPoint form
            // that the tag receives.
            EXPECT_EQ(g.initialMarkingXJSON, c.expectedTag);
            EXPECT_TRUE(boxes().empty());
            EXPECT_EQ(property("defaultMarking"), "(none)");
        } else {
            auto shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].field("text"), "Set the default Classification and Release for new slides.\r"
                                              "(note, the default can be changed through the menu item Standard "
                                              "Marking)");
            EXPECT_EQ(shown[0].field("icon"), "information");
            EXPECT_EQ(machine.transcript().entries("form-shown").size(), 1u);
            EXPECT_EQ(g.classificationFormat.app, "PowerPoint");
            // Only an inserted choice becomes the presentation's default.
            EXPECT_EQ(property("defaultMarking"), c.name == "dialog inserts" ? marking("C") : "(none)");
        }
        EXPECT_TRUE(machine.user().problems().empty());
    }
}

// The timer marks the slides that the new-slide events named, not the slides selected when it
// fires. The first slide, already tagged and added without an event, keeps its tag and gets no
// marker.
TEST_F(PowerPointMarking, TheDefaultMarkingGoesToTheSlidesTheEventsNamedWhateverIsSelectedThen)
{
    AddInGlobals& g = globals();
    g.useDefaultMarking = true;
    g.initialMarkingXJSON = marking("U");
    // The default tag is the initial marking with its app set to PowerPoint.
    const std::string defaultTag = setAppInXJSONStr(marking("U"), TApp::PowerPoint);
    auto first = slide(marking("C"));
    // The user adds two slides and goes back to the first within the timer's 100 ms.
    auto second = powerpoint.newSlide(deck);
    auto third = powerpoint.newSlide(deck);
    select({first});
    machine.loop().advance(100);
    EXPECT_EQ(first->tags->Item("xMarkingName"), marking("C"));
    EXPECT_TRUE(markers(*first).empty());
    for (const auto& added : {second, third}) {
        EXPECT_EQ(added->tags->Item("xMarkingName"), defaultTag);
        ASSERT_EQ(markers(*added).size(), 1u);
        EXPECT_EQ(text(*markers(*added)[0]), expectedText("U"));
    }
    // With a presentation default the slide is marked at once: the one added, not the one the active window has
    // selected.
    auto other = powerpoint.newPresentation("Other");
    other->customProperties->Add("defaultMarking", false, 4, marking("R"));
    auto shown = other->addSlide();
    shown->tags->Add("xMarkingName", marking("C"));
    select({shown});
    // The slide added to the background deck takes that deck's own default, and the selected slide
    // in the other presentation is left alone.
    auto addedBehind = powerpoint.newSlide(deck);
    EXPECT_EQ(addedBehind->tags->Item("xMarkingName"), marking("R"));
    EXPECT_EQ(markers(*addedBehind).size(), 1u);
    EXPECT_EQ(shown->tags->Item("xMarkingName"), marking("C"));
    EXPECT_TRUE(boxes().empty());
}

// With the start-up default enabled but no initial marking, the timer leaves the slide bare and
// shows a box saying so.
TEST_F(PowerPointMarking, WithoutAnInitialMarkingTheNewSlideStaysUnmarkedAndTheUserIsTold)
{
    globals().useDefaultMarking = true;
    globals().initialMarkingXJSON.clear();
    auto s = powerpoint.newSlide(deck);
    machine.loop().advance(100);
    EXPECT_TRUE(s->tags->entries.empty());
    EXPECT_TRUE(s->shapes->items.empty());
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].field("text").find("there is no default marking to give the new slide"), std::string::npos);
}

// A save returns whether it went through. A print always happens but shows the same error boxes
// again, so the box count doubles. An empty presentation that is enforced is refused without a
// message box, and a check that throws shows an exception box.
TEST_F(PowerPointMarking, SaveAndPrintCheckTheSlidesWhenMarkingIsEnforced)
{
    struct Case {
        std::string name;
        bool enforce;
        std::vector<std::string> tags;
        bool badMarker; // slide 1 holds a marker box without a text frame
        bool saved;
        std::size_t errorBoxes; // on save, and as many again on print
    } cases[] = {
        {"not enforced, unmarked", false, {"", "R"}, false, true, 0},
        {"not enforced, empty", false, {}, false, true, 0},
        {"enforced, all marked", true, {"R", "U"}, false, true, 0},
        {"enforced, lower slide 1", true, {"U", "R"}, false, false, 1},
        {"enforced, empty", true, {}, false, false, 0},
        {"enforced, the check fails", true, {"R"}, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deck = powerpoint.newPresentation(c.name);
        machine.transcript().clear();
        globals().config.powerPointEnforceMarking = c.enforce;
        for (const std::string& code : c.tags)
            slide(code.empty() ? "" : marking(code));
        // A marker without a text frame on slide 1 makes the enforced check throw.
        if (c.badMarker)
            deck->slides[0]->shapes->items.push_back(std::make_shared<ppsim::Shape>("Markwarden", 0, 0, 1, 1, false));

        EXPECT_EQ(powerpoint.save(deck), c.saved);
        // Slide 1's marking is copied for the readers of the file, whatever the check says.
        EXPECT_EQ(property("xMarkingName"), c.tags.empty() ? "(none)" : c.tags[0].empty() ? "" : marking(c.tags[0]));
        EXPECT_EQ(boxes().size(), c.errorBoxes);
        if (c.badMarker) {
            EXPECT_NE(boxes()[0].field("text").find("the add-in has fired an exception"), std::string::npos);
        }
        powerpoint.print(deck);
        EXPECT_EQ(deck->prints, 1);
        EXPECT_EQ(boxes().size(), 2 * c.errorBoxes);
    }
}

// The saved presentation is not the active one. The check judges and refreshes the presentation
// passed with the host's event, putting its property and markers on it.
TEST_F(PowerPointMarking, TheChecksBeforeSaveAndPrintJudgeThePresentationTheHostNames)
{
    globals().config.powerPointEnforceMarking = true;
    slide(marking("U"));
    slide(marking("R")); // above the first slide
    auto saved = deck;
    deck = powerpoint.newPresentation("Active");
    auto active = slide(marking("C"));

    EXPECT_FALSE(powerpoint.save(saved));
    powerpoint.print(saved);
    ASSERT_EQ(boxes().size(), 2u);
    for (const auto& box : boxes())
        EXPECT_EQ(box.field("text"),
                  std::string("ERROR: Slide 2 has higher classification than first slide\r\r") + kError);
    EXPECT_EQ(saved->customProperties->find("xMarkingName")->Value(), marking("U"));
    EXPECT_EQ(markers(*saved->slides[1]).size(), 1u);
    // The active presentation is neither judged nor changed.
    EXPECT_EQ(property("xMarkingName"), "(none)");
    EXPECT_TRUE(markers(*active).empty());
    EXPECT_TRUE(powerpoint.save(deck));
}

// The canceller is registered before the module's handler. When the add-in's check passes, it must
// leave cancel as true rather than reset it.
TEST_F(PowerPointMarking, APassingCheckKeepsAnEarlierHandlersCancel)
{
    struct Canceller : mkw::platform::powerpoint::ApplicationEvents {
        void PresentationBeforeSave(const std::shared_ptr<mkw::platform::powerpoint::Presentation>&,
                                    bool& cancel) override
        {
            cancel = true;
        }
    } canceller;
    powerpoint.unadvise(&module.adxPowerPointAppEvents1);
    powerpoint.advise(&canceller);
    powerpoint.advise(&module.adxPowerPointAppEvents1);
    slide(marking("R"));
    for (const bool enforce : {false, true}) {
        SCOPED_TRACE(enforce);
        globals().config.powerPointEnforceMarking = enforce;
        EXPECT_FALSE(powerpoint.save(deck));
    }
    EXPECT_TRUE(boxes().empty()) << "the check passed";
    EXPECT_EQ(deck->saves, 0);
    powerpoint.unadvise(&canceller);
}

// Standard Marking switches the format back to PowerPoint. It stores the inserted choice, U with
// the release CAN, as the default and as the current marking, without marking any slide.
TEST_F(PowerPointMarking, StandardClassStoresTheChosenMarkingAsThePresentationsDefault)
{
    AddInGlobals& g = globals();
    g.classificationFormat.app = "Word";
    g.RelForm->selectClassification(0);
    auto s = slide();
    select({s});
    machine.user().expect(ScriptedAnswer::form(
        "RelForm", {{FormAction::Kind::Check, "clbRelTo", "CAN"}, {FormAction::Kind::Press, "btnInsert", ""}}));
    // The handler is looked up by its ribbon name, which also checks that the button is bound to
    // it.
    module.ribbonHandlers.at("rtMarkwardenPowerPointControls0Controls3Click")(nullptr, {}, false);
    EXPECT_EQ(g.classificationFormat.app, "PowerPoint");
    EXPECT_EQ(property("defaultMarking"), marking("U", {"XCAN"}));
    EXPECT_EQ(g.currentMarkingXJSON, marking("U", {"XCAN"}));
    EXPECT_EQ(g.currentMarkingText, g.RelForm->markingStr);
    EXPECT_TRUE(s->tags->entries.empty()); // no slide is marked

    // A cancelled dialog leaves the stored default as it was.
    machine.user().expect(ScriptedAnswer::form("RelForm", {{FormAction::Kind::Press, "btnCancel", ""}}));
    module.rtMarkwardenPowerPointControls0Controls3Click(nullptr);
    EXPECT_EQ(property("defaultMarking"), marking("U", {"XCAN"}));
    EXPECT_TRUE(machine.user().problems().empty());
}

} // namespace
