// The marking of a mail being composed: body, subject prefix, marking properties, and the send-time check.

#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/outlook/marking_floor.hpp"
#include "addin/outlook/marking_search.hpp"
#include "addin/outlook/outlook_fixture.hpp"
#include "addin/outlook/subject_prefix.hpp"

#include <algorithm>

namespace {

using namespace mkw::addin;
namespace ol = mkw::platform::outlook;

// markedSubject removes one bracketed token equal to a given name (the empty name matches '[]')
// and puts '[S] ' in front. A blank that then leads is trimmed, but inner blanks stay, so 'RE: [C]
// Hello' becomes 'RE:  Hello'. A token glued to the next word, a lower-case or a longer token
// stays. Only one token goes: in '[S] [C] x' the '[S]' is removed and '[C]' is kept.
TEST(SubjectPrefix, ReplacesTheOldPrefixAndKeepsTheRest)
{
    struct Case {
        const char* subject;
        const char* marked;
    };
    for (const Case& c :
         {Case{"Hello", "[S] Hello"}, Case{"[C] Hello", "[S] Hello"}, Case{"RE: [C] Hello", "[S] RE:  Hello"},
          Case{"[C]Hello", "[S] [C]Hello"}, Case{"", "[S] "}, Case{"] [C] x", "[S] ]  x"}, Case{" x", "[S] x"},
          Case{"[] x", "[S] x"}, Case{"[S] [C] x", "[S] [C] x"},
          // Brackets of the user's own stay, also in front of the add-in's prefix.
          Case{"Subject [1234] text", "[S] Subject [1234] text"}, Case{"[1234] x", "[S] [1234] x"},
          Case{"[1234] [C] x", "[S] [1234]  x"}, Case{"[c] x", "[S] [c] x"}, Case{"[C x] y", "[S] [C x] y"}})
        EXPECT_EQ(markedSubject(c.subject, "S", {"", "C", "S"}), c.marked) << c.subject;
}

TEST(SubjectPrefix, TheAddInsOwnNamesAreThoseOfTheConfiguredClassifications)
{
    mkw::addin::testing::MarkingSetup s;
    // By code the list starts with the empty name and follows the configured classifications in
    // order.
    EXPECT_EQ(subjectPrefixNames(s.form, false), (std::vector<std::string>{"", "U", "R", "C", "S"}));
    // SECRET's level is no integer: its code is its name.
    EXPECT_EQ(subjectPrefixNames(s.form, true),
              (std::vector<std::string>{"", "UNCLASSIFIED", "RESTRICTED", "CONFIDENTIAL", "S"}));
    // A level that no caption answers to gives no name.
    s.form.addClassification({"ODD", "", 0, true, "", "", "", "O", "+7", "3"});
    EXPECT_EQ(subjectPrefixNames(s.form, true).size(), 5u);
    // By code the added classification still adds its code 'O' at the end, unlike the captioned
    // list.
    EXPECT_EQ(subjectPrefixNames(s.form, false).back(), "O");
}

TEST(SubjectPrefix, NamesTheCodeOrTheFirstClassificationOfTheLevel)
{
    mkw::addin::testing::MarkingSetup s;
    s.form.addClassification({"STRENG", "", 0, true, "", "", "", "SG", "2", "3"}); // the level of CONFIDENTIAL
    const std::string confidential = R"({"x-class":"C"})";
    const std::string streng = R"({"x-class":"sg"})";
    EXPECT_EQ(subjectPrefixName(s.form, confidential, false), "C");
    // By code the marking's own class is returned as written, so lower-case 'sg' comes back
    // unchanged; by caption both classifications of the level give the caption of its first one.
    EXPECT_EQ(subjectPrefixName(s.form, streng, false), "sg");
    EXPECT_EQ(subjectPrefixName(s.form, confidential, true), "CONFIDENTIAL");
    EXPECT_EQ(subjectPrefixName(s.form, streng, true), "CONFIDENTIAL");
    // SECRET's level is no integer: its code is used.
    EXPECT_EQ(subjectPrefixName(s.form, R"({"x-class":"S"})", true), "S");
    s.form.addClassification({"ODD", "", 0, true, "", "", "", "O", "+7", "3"});
    // A level that gives no caption makes the captioned lookup throw MarkingError instead of
    // returning empty.
    EXPECT_THROW(subjectPrefixName(s.form, R"({"x-class":"O"})", true), MarkingError);
}

TEST(MarkingSearch, PatternOfTheMarkingText)
{
    const std::string a250(250, 'a');
    const std::string long251 = std::string(125, 'h') + "x" + std::string(125, 't');
    struct Case {
        const char* what;
        std::string text;
        std::string pattern;
    };
    // Line feeds are dropped and wildcard operators escaped before the length is judged. Up to 250
    // characters the text is the pattern. Longer text becomes a head of at most 125, a star and a
    // tail. With 251 characters nothing is lost: the star sits between the first 125 and the rest.
    // A boundary that would cut an escape pair or a multi-byte UTF-8 character moves, so that unit
    // leaves the head or joins the tail whole.
    const Case cases[] = {
        {"250 characters are searched whole", a250, a250},
        {"251 become head, star and tail", long251, std::string(125, 'h') + "*x" + std::string(125, 't')},
        {"line feeds go", "A\r\nB\n", "A\rB"},
        {"wildcard operators are escaped", "[S] (x) a*b? {1} <w> @!\\^",
         "\\[S\\] \\(x\\) a\\*b\\? \\{1\\} \\<w\\> \\@\\!\\\\\\^"},
        {"escapes count towards the length", std::string(124, 'a') + "()" + std::string(124, 'z'),
         std::string(124, 'a') + "*\\)" + std::string(124, 'z')},
        {"line feeds go before the length is taken", std::string(125, 'a') + std::string(130, '\n') + "b",
         std::string(125, 'a') + "b"},
        {"a character is never split", std::string(124, 'a') + "\xF0\x9F\x98\x80" + std::string(126, 'z'),
         std::string(124, 'a') + "*" + std::string(126, 'z')},
        {"a character at the start of the tail", std::string(125, 'a') + "\xF0\x9F\x98\x80" + std::string(124, 'z'),
         std::string(125, 'a') + "*\xF0\x9F\x98\x80" + std::string(124, 'z')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markingSearchPattern(c.text), c.pattern) << c.what;
    EXPECT_EQ(countChar("a\rb\r\rc", '\r'), 3u);
    EXPECT_EQ(countChar("", '\r'), 0u);
}

class MailMarking : public OutlookTest {
protected:
    // Chooses the next marking of the active mail and applies it, as the classification commands do.
    void choose(const std::shared_ptr<SimItem>& item, const std::string& json)
    {
        // The classification commands pass the choice through the next-mark property, so AddMarker
        // reads it from there.
        setEmailUserProp(item, kNextMarkProp, json);
        module.AddMarker();
    }
    static std::size_t occurrences(const std::string& text, const std::string& what)
    {
        std::size_t n = 0;
        // The search resumes one character after each hit, so overlapping occurrences are counted
        // too.
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(MailMarking, ANewMailGetsTheMarkingOnTopAndTheSubjectPrefix)
{
    auto mail = compose("Hello", "Dear all");
    const std::string secret = marking("SECRET", R"("FRA")");
    choose(mail, secret);
    const std::string text = markingText(secret);
    // The marking text is followed by a paragraph mark ahead of the original body, and the
    // editor's text ends in a paragraph mark.
    EXPECT_EQ(bodyText(mail), text + "\rDear all\r");
    EXPECT_EQ(mail->Subject(), "[SECRET] Hello");
    // After applying, the choice moves from the next-mark property to the current-mark property
    // and into the global current marking.
    EXPECT_EQ(prop(mail, kCurrentMarkProp), secret);
    EXPECT_EQ(prop(mail, kNextMarkProp), "");
    EXPECT_EQ(g().currentMarkingXJSON, secret);
    EXPECT_TRUE(newBoxes().empty());
}

TEST_F(MailMarking, ReapplyingReplacesTheOldMarkingOrGoesAboveWhatIsLeft)
{
    const std::string internal = marking("INTERNAL");
    const std::string confidential = marking("CONFIDENTIAL", R"("DEU", "NLD")");
    struct Case {
        const char* what;
        bool editAway;
    };
    for (const Case& c : {Case{"intact marking", false}, Case{"marking edited away", true}}) {
        SCOPED_TRACE(c.what);
        auto mail = compose("RE: [PUBLIC] Hello", "Body text");
        choose(mail, internal);
        ASSERT_EQ(mail->Subject(), "[INTERNAL] RE:  Hello");
        // The old marking goes with the paragraph mark that closed it.
        std::string leftOver = "Body text\r";
        // Overwriting the text removes the old marking, so the new one can only go above what the
        // user left.
        if (c.editAway) {
            mail->editor->setText("Edited\rBody text");
            leftOver = "Edited\rBody text\r";
        }
        choose(mail, confidential);
        EXPECT_EQ(bodyText(mail), markingText(confidential) + "\r" + leftOver);
        // Exactly one marking must remain whether the old one was replaced or already gone.
        EXPECT_EQ(occurrences(bodyText(mail), "Classification: "), 1u);
        EXPECT_EQ(mail->Subject(), "[CONFIDENTIAL] RE:  Hello");
        EXPECT_EQ(prop(mail, kCurrentMarkProp), confidential);
    }
}

TEST_F(MailMarking, EveryRemarkingLeavesOneMarkingWhateverItEndsWith)
{
    for (const char* ending : {"", "<BR>", "<br><BR>"}) {
        SCOPED_TRACE(ending);
        // The ending after the marking varies, so replacement must find the old marking's end for
        // each ending, including an empty one.
        g().classificationFormat.afterComplClass = ending;
        auto mail = compose("Hello", "Body text");
        // SECRET twice in a row checks that reapplying the same marking still leaves a single
        // copy.
        for (const char* xClass : {"INTERNAL", "SECRET", "SECRET", "TOP-SECRET"}) {
            SCOPED_TRACE(xClass);
            choose(mail, marking(xClass));
            EXPECT_EQ(bodyText(mail), markingText(marking(xClass)) + "\rBody text\r");
        }
    }
}

TEST_F(MailMarking, ALowerClassificationThanTheAnsweredMailIsRefused)
{
    struct Case {
        const char* last;
        const char* next;
        bool applied;
    };
    // Equal levels pass; a mail with no last mark, or one whose last mark names no configured
    // classification, accepts anything; an unknown new classification is refused.
    for (const Case& c :
         {Case{"CONFIDENTIAL", "INTERNAL", false}, Case{"CONFIDENTIAL", "CONFIDENTIAL", true}, Case{"", "PUBLIC", true},
          Case{"NO-SUCH", "PUBLIC", true}, Case{"PUBLIC", "NO-SUCH", false}}) {
        SCOPED_TRACE(std::string(c.last) + " -> " + c.next);
        auto mail = compose("Hello", "x");
        if (*c.last) setEmailUserProp(mail, kLastMarkProp, marking(c.last));
        const std::size_t before = boxes().size();
        choose(mail, marking(c.next));
        if (c.applied) {
            EXPECT_EQ(prop(mail, kCurrentMarkProp), marking(c.next));
            EXPECT_EQ(boxes().size(), before);
        } else {
            // A refusal shows one Abort box and applies nothing: the current mark stays empty, the
            // choice stays in next-mark, and body and subject are untouched.
            ASSERT_EQ(boxes().size(), before + 1);
            EXPECT_EQ(boxes().back().field("text"),
                      "ERROR: Selected classification is lower than previous email classification.\r"
                      "(classify the email with a higher classification.)");
            EXPECT_EQ(boxes().back().field("buttons"), "Abort");
            EXPECT_EQ(prop(mail, kCurrentMarkProp), "");
            EXPECT_EQ(prop(mail, kNextMarkProp), marking(c.next));
            EXPECT_EQ(bodyText(mail), "x\r");
            EXPECT_EQ(mail->Subject(), "Hello");
        }
    }
}

// The floor is kept as a level beside the marking carried over: a reload that renames or removes that classification
// does not make every marking acceptable.
TEST_F(MailMarking, TheFloorOutlivesItsClassification)
{
    auto mail = compose("Hello", "x");
    setMarkingFloor(*g().RelForm, mail, marking("CONFIDENTIAL"));
    // The floor is stored as the level number in its own property, apart from the last-mark JSON.
    EXPECT_EQ(prop(mail, kLastLevelProp), "2");
    setEmailUserProp(mail, kLastMarkProp, marking("RENAMED")); // as a reload leaves it: named, but not configured
    // The floor still comes from the stored level although the last mark now names no configured
    // classification.
    EXPECT_EQ(markingFloor(*g().RelForm, mail), 2);
    choose(mail, marking("INTERNAL"));
    EXPECT_EQ(prop(mail, kCurrentMarkProp), "");
    choose(mail, marking("CONFIDENTIAL"));
    EXPECT_EQ(prop(mail, kCurrentMarkProp), marking("CONFIDENTIAL"));
    // Only the INTERNAL attempt raised a box; the CONFIDENTIAL one met the floor.
    ASSERT_EQ(newBoxes().size(), 1u);
    EXPECT_EQ(newBoxes().back().field("text"), "ERROR: Selected classification is lower than previous email "
                                               "classification.\r(classify the email with a higher classification.)");
}

TEST_F(MailMarking, AProtectedBodyOrAnUnreachableEditorIsLeftAlone)
{
    auto mail = compose("Hello", "x");
    // With a read-only body AddMarker changes nothing and shows no box; the choice waits in
    // next-mark.
    mail->editor->setProtection(mkw::platform::word::wdAllowOnlyReading);
    choose(mail, marking("SECRET"));
    EXPECT_EQ(bodyText(mail), "x\r");
    EXPECT_EQ(mail->Subject(), "Hello");
    EXPECT_EQ(prop(mail, kNextMarkProp), marking("SECRET"));
    EXPECT_TRUE(newBoxes().empty());

    mail->editor->setProtection(mkw::platform::word::wdNoProtection);
    outlook.inspectors().back()->editorFails = true;
    // When the inspector cannot hand over its editor, the direct call reports it in a box and
    // leaves the body as it was.
    module.AddMarker2Mail_Word();
    ASSERT_EQ(newBoxes().size(), 1u);
    EXPECT_EQ(newBoxes().back().field("text"), "error: AddMarker2Mail: get objDoc failed");
    EXPECT_EQ(bodyText(mail), "x\r");
}

TEST_F(MailMarking, TheUsersOwnBracketsStayInTheSubject)
{
    auto mail = compose("Subject [1234] text", "x");
    choose(mail, marking("INTERNAL"));
    EXPECT_EQ(mail->Subject(), "[INTERNAL] Subject [1234] text");
    choose(mail, marking("SECRET"));
    EXPECT_EQ(mail->Subject(), "[SECRET] Subject [1234] text");

    auto answer = compose("RE: [1234] [CONFIDENTIAL] Plans", "x");
    choose(answer, marking("SECRET"));
    // Only the added prefix is removed from the answer; the user's '[1234]' stays, and the blanks
    // around the removed token remain.
    EXPECT_EQ(answer->Subject(), "[SECRET] RE: [1234]  Plans");
}

TEST_F(MailMarking, AMarkingThatCannotBeWrittenIsNotInserted)
{
    auto mail = compose("Hello", "x");
    choose(mail, marking("INTERNAL"));
    const std::string marked = bodyText(mail);
    // A successful marking leaves no marking file behind.
    EXPECT_EQ(markingFilesLeft(), 0u);
    // The file the marking goes through cannot be made (a file stands where the application-data folder was):
    // neither is the old marking removed nor another one inserted.
    const auto appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    // The folder is moved aside and a file put in its place, then both are restored at the end so
    // later tests find the folder.
    std::filesystem::rename(appData, appData.parent_path() / "kept");
    mkw::test::writeFile(appData, "");
    setEmailUserProp(mail, kNextMarkProp, marking("SECRET"));
    // The failure surfaces as MarkingFileError before anything changes: body, current mark and
    // subject all keep the INTERNAL marking.
    EXPECT_THROW(module.AddMarker2Mail_Word(), MarkingFileError);
    EXPECT_EQ(bodyText(mail), marked);
    EXPECT_EQ(prop(mail, kCurrentMarkProp), marking("INTERNAL"));
    EXPECT_EQ(mail->Subject(), "[INTERNAL] Hello");
    std::filesystem::remove(appData);
    std::filesystem::rename(appData.parent_path() / "kept", appData);
}

class SendCheck : public MailMarking {
protected:
    // How often the classification dialog was shown (the scripted user cancels it).
    std::size_t dialogRuns() { return machine.transcript().entries("form-shown").size(); }
};

TEST_F(SendCheck, AnIntactMarkingPassesAndAMissingOneOpensTheDialog)
{
    // With no compose window there is nothing to check, so sending may go on.
    EXPECT_TRUE(module.verifyXHeaderWithMarking()) << "no compose window";
    auto mail = compose("Hello", "x");
    // An unmarked mail blocks the send, shows one OK box and opens the classification dialog once.
    EXPECT_FALSE(module.verifyXHeaderWithMarking());
    ASSERT_EQ(newBoxes().size(), 1u);
    EXPECT_EQ(newBoxes().back().field("text"), "ERROR: The email is not yet classified.\r(the classification "
                                               "dialogue opens now, afterwards please send again)");
    EXPECT_EQ(newBoxes().back().field("buttons"), "OK");
    EXPECT_EQ(dialogRuns(), 1u);

    choose(mail, marking("CONFIDENTIAL", R"("DEU")"));
    EXPECT_TRUE(module.verifyXHeaderWithMarking());
    mail->setSubject("[CONFIDENTIAL]Hello"); // no blank after the bracket
    // The subject check accepts the prefix without a following blank, and no further box appears.
    EXPECT_TRUE(module.verifyXHeaderWithMarking());
    EXPECT_EQ(newBoxes().size(), 1u);
}

TEST_F(SendCheck, AChangedBodyOrSubjectIsRepairedAndBlocksTheSend)
{
    const std::string secret = marking("SECRET", R"("NOR")");
    struct Case {
        const char* what;
        std::function<void(SimItem&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"marking text edited", [](SimItem& m) { m.editor->setText("Classification: PUBLIC\rx"); },
         "ERROR: The classification of the email body has been changed.\r(the classification will be reapplied.)"},
        // Each character of the marking counts: brackets retyped are a change, as letters are.
        {"marking's brackets retyped",
         [](SimItem& m) {
             // The brackets round the marking's country list are turned into angle brackets,
             // leaving the marking's words in place.
             std::string text = m.editor->text();
             std::ranges::replace(text, '(', '<');
             std::ranges::replace(text, ')', '>');
             m.editor->setText(text);
         },
         "ERROR: The classification of the email body has been changed.\r(the classification will be reapplied.)"},
        {"subject prefix removed", [](SimItem& m) { m.setSubject("Hello"); },
         "ERROR: The classification of the email subject has been changed.\r(the classification will be "
         "reapplied.)"},
        {"subject prefix changed", [](SimItem& m) { m.setSubject("[PUBLIC] Hello"); },
         "ERROR: The classification of the email subject has been changed.\r(the classification will be "
         "reapplied.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mail = compose("Hello", "x");
        choose(mail, secret);
        c.edit(*mail);
        const std::size_t before = boxes().size();
        // The check both blocks this attempt and reapplies the stored marking to body and subject.
        EXPECT_FALSE(module.verifyXHeaderWithMarking());
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(boxes().back().field("text"), c.message);
        EXPECT_EQ(boxes().back().field("buttons"), "OK");
        // Re-applied: the next send attempt passes.
        EXPECT_EQ(prop(mail, kCurrentMarkProp), secret);
        EXPECT_EQ(bodyText(mail).find(markingText(secret)), 0u);
        EXPECT_TRUE(mail->Subject().starts_with("[SECRET] "));
        // After the repair the next attempt passes with no further box.
        EXPECT_TRUE(module.verifyXHeaderWithMarking());
        EXPECT_EQ(boxes().size(), before + 1);
    }
}

// A marking below the mail's floor (one chosen before the floor was known) does not leave: the user is told and
// classifies again.
TEST_F(SendCheck, AMarkingBelowTheFloorBlocksTheSend)
{
    auto mail = compose("Hello", "x");
    choose(mail, marking("INTERNAL"));
    setMarkingFloor(*g().RelForm, mail, marking("SECRET"));
    // The floor set after marking is found by the send check, which shows the lower-classification
    // box and opens the dialog once.
    EXPECT_FALSE(module.verifyXHeaderWithMarking());
    ASSERT_EQ(newBoxes().size(), 1u);
    EXPECT_EQ(newBoxes().back().field("text"), "ERROR: Selected classification is lower than previous email "
                                               "classification.\r(classify the email with a higher classification.)");
    EXPECT_EQ(dialogRuns(), 1u);
    choose(mail, marking("SECRET"));
    EXPECT_TRUE(module.verifyXHeaderWithMarking());
}

TEST_F(SendCheck, AMailMarkedWithTheSecondClassificationOfALevelPasses)
{
    // A second classification of SECRET's level: the prefix names the first of the level, and the check expects
    // the same name.
    g().RelForm->addClassification({"SECRET SPECIAL", "", 0, true, "", "GEHEIM-S", "", "SECRET-S", "3", "3"});
    auto mail = compose("Hello", "x");
    choose(mail, marking("SECRET-S"));
    // The prefix names SECRET, the first classification of the level, not the chosen one.
    EXPECT_EQ(mail->Subject(), "[SECRET] Hello");
    EXPECT_TRUE(module.verifyXHeaderWithMarking());
    EXPECT_TRUE(newBoxes().empty());
}

TEST_F(SendCheck, AppointmentsAndMeetingItemsAreMarkedAndCheckedAlike)
{
    for (int itemClass : {ol::olAppointment, ol::olMeetingRequest}) {
        SCOPED_TRACE(itemClass);
        auto item = compose("Planning", "Agenda", itemClass);
        choose(item, marking("INTERNAL"));
        EXPECT_EQ(bodyText(item), markingText(marking("INTERNAL")) + "\rAgenda\r");
        EXPECT_EQ(item->Subject(), "[INTERNAL] Planning");
        // The send check accepts these classes once they are marked as mails are.
        EXPECT_TRUE(module.verifyXHeaderWithMarking());
    }
    compose("Post", "x", ol::olPost);
    // With a post in the compose window the check blocks the send.
    EXPECT_FALSE(module.verifyXHeaderWithMarking()) << "an item of another kind";
}

} // namespace
