// A mail never leaves below the marking of the mail it answers, from the moment its window opens, whatever the user
// does before the window is prepared; and a marking the user chose is never replaced by the preparation.

#include "../../sim/mail_test_support.hpp"
#include "addin/core/add_in_fixture.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/outlook/item_props.hpp"
#include "addin/ribbon/ribbon_layout.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace mkw::addin;
using mkw::sim::ScriptedAnswer;
using Action = mkw::sim::FormAction;
using SimItem = mkw::sim::outlook::Item;

// The example configuration's levels, and its quick select slots for Public and Secret.
const std::map<std::string, int> kLevels{{"PUBLIC", 0}, {"INTERNAL", 1}, {"CONFIDENTIAL", 2}, {"SECRET", 3}};
constexpr int kPublicSlot = 1;
constexpr int kSecretSlot = 5;

// What the user does in the window's first second.
enum class Step { clickPublic, clickSecret, dialogPublic, dialogSecret, send };

// One scenario: what was answered, when the answered mail is selected relative to the add-in's
// load, and whether the default marking is on.
struct FloorCase {
    const char* what;
    const char* answered; // the class of the mail answered; "" for an unmarked one; nullptr for a new mail
    // True selects the answered mail before the 600 ms pause in the test, while the add-in is
    // still loading; false selects it after the pause, once useDefaultMarking has been set.
    bool selectedBeforeLoad;
    // Copied into globals().useDefaultMarking. When true, a mail the user leaves alone must carry
    // the answered class, or INTERNAL when there is none. When false, it leaves with the SECRET
    // that play gives it.
    bool useDefaultMarking;
};

// gtest finds this overload by argument-dependent lookup, so a failing case is printed by its
// name.
void PrintTo(const FloorCase& c, std::ostream* os)
{
    *os << c.what;
}

std::string classOf(const std::string& marking)
{
    for (const auto& [name, level] : kLevels)
        if (marking.find("\"x-class\": \"" + name + "\"") != std::string::npos) return name;
    return "(none)";
}

// The configuration path is written to the registry before OnConnection runs, so it is already in
// place when the module connects.
class MarkingFloor : public AddInTest, public ::testing::WithParamInterface<FloorCase> {
protected:
    MarkingFloor()
    {
        outlook.connectMailAccount(&machine.mail());
        machine.registry()
            .openKey(mkw::platform::RootKey::LocalMachine, "\\SOFTWARE\\MARK_WARDEN", true)
            ->writeString("ConfigFile", MKW_SOURCE_DIR "/examples/markwarden.json");
        module.OnConnection(outlook);
    }
    ~MarkingFloor() override { module.OnDisconnection(); }

    void click(const std::string& id) { module.ribbonAction({id}, false); }
    void quickSelect(int slot) { click(ribbon::quickSelectSlot("OutlookCompose", slot)); }
    void answerDialog(const std::string& classification)
    {
        machine.user().expect(
            ScriptedAnswer::form("RelForm", {{Action::Kind::Select, "rgClassifications", classification},
                                             {Action::Kind::Press, "btnInsert", ""}}));
    }
    std::size_t count(const char* kind) { return machine.transcript().entries(kind).size(); }

    // Opens the window, lets `ms` pass, takes the step; then lets the window be prepared and sends the mail, giving
    // it SECRET when it is not classified by then. The class it left with, whether a choice of the user's was refused
    // as lower, and whether the step's send found the mail unclassified.
    std::string play(const std::shared_ptr<SimItem>& answered, bool forward, int ms, Step step, bool& refused,
                     bool& sentUnclassified)
    {
        // Opens a reply or a forward of the answered mail, or a compose window on a new mail when
        // there is none, so each play sends a mail of its own.
        auto window = answered ? (forward ? outlook.forward(answered) : outlook.reply(answered))
                               : outlook.openInspector(newMail());
        auto mail = std::dynamic_pointer_cast<SimItem>(window->CurrentItem());
        // Gives the mail a recipient before time passes or any step is taken.
        mail->to.push_back({"", "bob@example.org"});
        // Lets ms simulated milliseconds pass before the step; at 0 the window has had no time to
        // be prepared.
        machine.loop().advance(ms);
        const std::size_t boxesBefore = count("message-box");
        switch (step) {
        case Step::clickPublic:
            quickSelect(kPublicSlot);
            break;
        case Step::clickSecret:
            quickSelect(kSecretSlot);
            break;
        case Step::dialogPublic:
        case Step::dialogSecret:
            answerDialog(step == Step::dialogPublic ? "PUBLIC" : "SECRET");
            click("OutlookCompose.Markwarden.Classify");
            break;
        case Step::send:
            // Sent before its window is prepared, the mail is not classified yet: the dialog opens, and the user
            // tries Public.
            sentUnclassified = getEmailUserProp(mail, kCurrentMarkProp).empty();
            if (sentUnclassified) {
                machine.user().expect(ScriptedAnswer::press(mkw::platform::DialogButton::Ok));
                answerDialog("PUBLIC");
            }
            // A successful send returns at once and skips the refusal scan, so refused keeps the
            // false the caller set. Where a Public choice must be refused (floor above 0), this
            // send has to fail and fall through to the scan below.
            if (outlook.send(mail)) return classOf(GetEmailProp(mail, "X-Markwarden-Marking"));
            break;
        }
        refused = false;
        // Counts a refusal only when a box raised since the step holds the text about a lower
        // classification.
        for (std::size_t i = boxesBefore; i < count("message-box"); ++i)
            refused = refused || machine.transcript().entries("message-box")[i].field("text").find(
                                     "lower than previous email classification") != std::string::npos;
        // Two seconds is past the 1050 ms bound on preparation, so the window is prepared before
        // the final send.
        machine.loop().advance(2000);
        // A mail still unclassified here had neither a user choice nor a default marking, so the
        // test gives it SECRET, the value that want expects when the default marking is off.
        if (getEmailUserProp(mail, kCurrentMarkProp).empty()) {
            answerDialog("SECRET");
            click("OutlookCompose.Markwarden.Classify");
        }
        // The final send must succeed whatever the step did.
        EXPECT_TRUE(outlook.send(mail)) << mail->Subject();
        return classOf(GetEmailProp(mail, "X-Markwarden-Marking"));
    }
    std::shared_ptr<SimItem> newMail()
    {
        auto item = std::make_shared<SimItem>(mkw::platform::outlook::olMail);
        item->setSubject("S");
        item->setBody("hello");
        return item;
    }
    TAddInModule module;
};

TEST_P(MarkingFloor, NoMailLeavesBelowItsFloorAndNoChoiceIsReplaced)
{
    const FloorCase& c = GetParam();
    std::shared_ptr<SimItem> answered;
    // A null answered builds no mail. An empty one builds a saved mail with no marking header.
    if (c.answered) {
        answered = std::make_shared<SimItem>(mkw::platform::outlook::olMail);
        answered->setSubject("Plans");
        answered->setBody("The plans.");
        answered->Save();
        // This header is written without spaces after the colons, unlike the markings that classOf
        // matches.
        if (*c.answered)
            answered->mapiProperties.set(internetHeaderSchemaName("X-Markwarden-Marking"),
                                         mkw::platform::Variant::fromText(R"({"type":"Normal","x-class":")" +
                                                                          std::string(c.answered) +
                                                                          R"(","x-rel":[],"app":"email"})"));
    }
    // The mail host raises the selection event at start-up for a mail selected already.
    if (answered && c.selectedBeforeLoad) outlook.select({answered});
    // The 600 ms pass between the two selection points, and useDefaultMarking is set only after
    // them.
    machine.loop().advance(600);
    globals().useDefaultMarking = c.useDefaultMarking;
    if (answered && !c.selectedBeforeLoad) outlook.select({answered});

    // For example, CONFIDENTIAL gives a floor of 2, while an unmarked or new mail gives -1 and so
    // has no floor.
    const int floor = c.answered && *c.answered ? kLevels.at(c.answered) : -1;
    // The class a default marking should carry: for example, NewMail and UnmarkedMail expect
    // INTERNAL.
    const std::string carried = floor >= 0 ? c.answered : "INTERNAL";
    std::vector<std::string> expected;
    for (const bool forward : {false, true}) {
        // Each case plays 2 × 4 × 5 = 40 mails. The times 0, 100 and 500 ms fall before
        // preparation, and 1100 ms falls after it.
        for (const int ms : {0, 100, 500, 1100}) {
            for (const Step step :
                 {Step::clickPublic, Step::clickSecret, Step::dialogPublic, Step::dialogSecret, Step::send}) {
                SCOPED_TRACE(::testing::Message() << (forward ? "forward" : "reply") << " at " << ms << " ms, step "
                                                  << static_cast<int>(step));
                bool refused = false;
                bool sentUnclassified = false;
                const std::string left = play(answered, forward, ms, step, refused, sentUnclassified);
                // A send made while unclassified counts as choosing Public, because the user then
                // tries Public in the dialog.
                const bool choosesPublic =
                    step == Step::clickPublic || step == Step::dialogPublic || (step == Step::send && sentUnclassified);
                const bool choosesSecret = step == Step::clickSecret || step == Step::dialogSecret;
                // A window is prepared within 1050 ms of its opening, never at once.
                if (step == Step::send && ms == 0) {
                    EXPECT_TRUE(sentUnclassified);
                }
                // With the default marking on, a window prepared by 1100 ms is already classified
                // when it is sent.
                if (step == Step::send && ms == 1100 && c.useDefaultMarking) {
                    EXPECT_FALSE(sentUnclassified);
                }
                std::string want;
                // A SECRET choice is always kept, and a Public choice only when the floor is 0 or
                // less. For example, a Public click on a CONFIDENTIAL answer is refused and leaves
                // CONFIDENTIAL with the default marking on, or SECRET with it off.
                if (choosesSecret || (choosesPublic && floor <= 0))
                    want = choosesSecret ? "SECRET" : "PUBLIC";
                else if (c.useDefaultMarking)
                    want = carried;
                else
                    want = "SECRET";
                EXPECT_EQ(left, want);
                EXPECT_EQ(refused, choosesPublic && floor > 0);
                // Whatever happened, the mail never leaves below the answered class.
                EXPECT_GE(kLevels.count(left) ? kLevels.at(left) : -1, floor);
                // Records the expected class in play order, to be matched against the outbox files
                // below.
                expected.push_back(want);
            }
        }
    }
    EXPECT_EQ(machine.user().pendingAnswers(), 0u);

    // python3 reads what left, oldest first.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(machine.profile().outboxFolder()))
        files.push_back(entry.path());
    // Sorts by the stem's prefix and then by the number after its last '-', so "m-10" comes after
    // "m-9", which a plain text sort would reverse. The call std::stoi throws on any stem without
    // a numeric suffix.
    std::ranges::sort(files, [](const auto& a, const auto& b) {
        const auto number = [](const std::filesystem::path& p) {
            const std::string stem = p.stem().string();
            return std::make_pair(stem.substr(0, stem.rfind('-')), std::stoi(stem.substr(stem.rfind('-') + 1)));
        };
        return number(a) < number(b);
    });
    const auto mails = mkw::test::pythonReads(files);
    // The outbox must hold exactly one file per play.
    ASSERT_EQ(mails.size(), expected.size());
    for (std::size_t i = 0; i < mails.size(); ++i) {
        EXPECT_EQ(classOf(mails[i].value("X-Markwarden-Marking")), expected[i]) << i;
        // The subject must also start with the class in brackets, for example "[SECRET] ".
        EXPECT_TRUE(mails[i].value("Subject").starts_with("[" + expected[i] + "] ")) << mails[i].value("Subject");
    }
}

// The test name of each case comes from its what text.
INSTANTIATE_TEST_SUITE_P(Windows, MarkingFloor,
                         ::testing::Values(FloorCase{"SecretSelectedBeforeTheLoad", "SECRET", true, true},
                                           FloorCase{"SecretSelectedAfterTheLoad", "SECRET", false, true},
                                           FloorCase{"SecretWithoutDefaultMarking", "SECRET", true, false},
                                           FloorCase{"ConfidentialSelectedBeforeTheLoad", "CONFIDENTIAL", true, true},
                                           FloorCase{"ConfidentialWithoutDefaultMarking", "CONFIDENTIAL", false, false},
                                           FloorCase{"UnmarkedMail", "", false, true},
                                           FloorCase{"UnmarkedMailWithoutDefaultMarking", "", true, false},
                                           FloorCase{"NewMail", nullptr, false, true},
                                           FloorCase{"NewMailWithoutDefaultMarking", nullptr, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
