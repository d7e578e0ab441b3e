// The send sequence in the simulated mail host: which sends are judged, the order of the checks (one message per
// attempt), what a passing item carries when it leaves, and the call of the automatic protection.

#include "addin/send/send_fixture.hpp"
#include "addin/send/send_sequence.hpp"
#include "sim/tnef_listing.hpp"

namespace {

using namespace mkw::addin;
namespace ol = mkw::platform::outlook;
using mkw::platform::DialogButton;
using mkw::sim::ScriptedAnswer;

// Groups the send tests under the shared SendTest fixture and adds nothing to it.
class SendSequenceTest : public SendTest {};

TEST_F(SendSequenceTest, APassingItemLeavesWithHeadersSensitivityAndNoWorkingState)
{
    struct Case {
        int itemClass;
        const char* xClass;
        int sensitivity;
    };
    // The sensitivity follows the marking's class, not the item's type: SECRET and TOP-SECRET both
    // give olConfidential, on a mail and on a meeting request alike.
    for (const Case& c : {Case{ol::olMail, "INTERNAL", ol::olPersonal}, Case{ol::olMail, "SECRET", ol::olConfidential},
                          Case{ol::olAppointment, "CONFIDENTIAL", ol::olPrivate},
                          Case{ol::olMeetingRequest, "TOP-SECRET", ol::olConfidential}}) {
        SCOPED_TRACE(std::to_string(c.itemClass) + " " + c.xClass);
        auto item = compose("Report", "Text", c.itemClass);
        choose(item, c.xClass);
        // Checks that the marking was really applied first. Otherwise the later expectations would
        // describe an unmarked send.
        ASSERT_EQ(prop(item, kCurrentMarkProp), marking(c.xClass));
        EXPECT_TRUE(outlook.send(item));
        EXPECT_EQ(header(item, "X-Markwarden-Marking"), marking(c.xClass));
        // The version header's value starts with a space.
        EXPECT_EQ(header(item, "xMarkwardenVersion"), " Markwarden v6.1");
        EXPECT_EQ(item->Sensitivity(), c.sensitivity);
        EXPECT_EQ(item->mapiProperties.get(mkw::platform::outlook::kUseTnefProperty),
                  mkw::platform::Variant::fromBool(false))
            << "TNEF off";
        // Leaving removes every user property, including the working marking kCurrentMarkProp.
        EXPECT_EQ(item->userProperties.all().size(), 0u);
        EXPECT_TRUE(outlook.inspectors().empty()) << "the passed send closed the item's window";
    }
    // No passing send in the loop shows any message box.
    EXPECT_EQ(newBoxes().size(), 0u);
}

TEST_F(SendSequenceTest, SensitivityIsLeftAloneUnlessConfigured)
{
    // With the switch off, even a SECRET mail keeps olNormal.
    g().config.setSensitivityLevel = false;
    auto mail = markedMail("SECRET");
    EXPECT_TRUE(outlook.send(mail));
    EXPECT_EQ(mail->Sensitivity(), ol::olNormal);
}

TEST_F(SendSequenceTest, ASensitivityThatCannotBeFoundKeepsTheSendStoppedWithOneErrorBox)
{
    // The list is indexed by the level: a level past the list, and a text that is no number.
    g().RelForm->addClassification({"EXTRA", "", 0, true, "", "", "", "EXTRA", "9", "1"});
    auto mail = markedMail("EXTRA");
    const std::size_t before = boxes().size();
    // The failed lookup stops the send with exactly one new box, and the mail's working marking is
    // kept.
    EXPECT_FALSE(outlook.send(mail));
    EXPECT_EQ(boxes().size(), before + 1);
    EXPECT_FALSE(mail->sent);
    EXPECT_EQ(prop(mail, kCurrentMarkProp), marking("EXTRA")) << "the working state stays while the mail stays";
}

TEST_F(SendSequenceTest, TheChecksRunInOrderAndOneMessageShowsPerAttempt)
{
    auto mail = compose("Report", "Text");
    mail->attachments->attach("setup.exe", "MZ");
    mail->attachments->attach("plain.docx", fixture("lo_plain.docx"));
    // Not yet classified: the marking check's message only, and the dialog (cancelled by the scripted user).
    EXPECT_FALSE(outlook.send(mail));
    ASSERT_EQ(newBoxes().size(), 1u);
    EXPECT_EQ(newBoxes().back().field("text").find("ERROR: The email is not yet classified."), 0u);
    // No automation server has been created, so no attachment was opened to read its marking.
    EXPECT_EQ(machine.automationServers().created(), 0);

    // Once the mail is marked, the banned-type check refuses the send before any attachment is
    // read.
    choose(mail, "INTERNAL");
    EXPECT_FALSE(outlook.send(mail));
    ASSERT_EQ(newBoxes().size(), 2u);
    EXPECT_EQ(newBoxes().back().field("text"),
              "ERROR: An disapproved filetype is attached to the email\r(delete the file(s))\r\rsetup.exe");
    EXPECT_EQ(newBoxes().back().field("buttons"), "Abort");
    EXPECT_EQ(machine.automationServers().created(), 0) << "the classification check did not run";

    // Deleting setup.exe, the first attachment, leaves only plain.docx. The third attempt reaches
    // the attachment classification check, which finds no marking in it.
    mail->attachments->items().front()->Delete();
    EXPECT_FALSE(outlook.send(mail));
    ASSERT_EQ(newBoxes().size(), 3u);
    EXPECT_EQ(newBoxes().back().field("text"),
              "Error: An attached file does not have a classification marking\r(delete the file or open it and mark "
              "it)\r\rplain.docx: WARNING: FILE HAS NO CLASSIFICATION (open and classify it)\r");
    EXPECT_FALSE(mail->sent);
    // A send stopped at any check writes no header and keeps kCurrentMarkProp.
    EXPECT_EQ(header(mail, "X-Markwarden-Marking"), "") << "no header on a stopped send";
    EXPECT_EQ(prop(mail, kCurrentMarkProp), marking("INTERNAL"));
}

TEST_F(SendSequenceTest, TheBannedListNamesEveryBannedAttachment)
{
    auto mail = markedMail("INTERNAL");
    // Only a.exe, b.BAT, tool.exe.mwx (banned by its inner extension) and "c.exe." (trailing dot
    // trimmed) are banned. They are listed in attachment order, separated by "\r".
    for (const char* name :
         {"a.exe", "readme", "b.BAT", "notes.txt", "x.", ".", "..", "x.ex", "tool.exe.mwx", "c.exe."})
        mail->attachments->attach(name, "x");
    EXPECT_FALSE(outlook.send(mail));
    EXPECT_EQ(newBoxes().back().field("text"),
              "ERROR: An disapproved filetype is attached to the email\r(delete the file(s))\r\ra.exe\rb.BAT\r"
              "tool.exe.mwx\rc.exe.");
}

TEST_F(SendSequenceTest, SendsOutsideTheItemsComposeWindowGoUnchecked)
{
    struct Case {
        const char* what;
        std::function<std::shared_ptr<SimItem>()> arrange;
    };
    const Case cases[] = {
        {"the explorer is in front",
         [&] {
             // The mail's compose window exists, but the explorer is brought in front of it.
             auto mail = compose("Report", "Text");
             outlook.activateExplorer();
             return mail;
         }},
        {"the body editor is protected",
         [&] {
             // The mail is opened in a read-mode window rather than a compose window.
             auto mail = std::make_shared<SimItem>(ol::olMail);
             outlook.openInspector(mail, mkw::sim::outlook::Application::Mode::read);
             return mail;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mail = c.arrange();
        mail->attachments->attach("setup.exe", "MZ");
        // A working property set beforehand must survive, showing that an unjudged send leaves the
        // item's state alone.
        mkw::addin::setEmailUserProp(mail, kEmailHandledProp, "yes");
        // The send goes through despite the banned setup.exe, because no check ran.
        EXPECT_TRUE(outlook.send(mail));
        EXPECT_EQ(header(mail, "X-Markwarden-Marking"), "");
        EXPECT_EQ(prop(mail, kEmailHandledProp), "yes");
        // The TNEF property is not even written, not merely left unset.
        EXPECT_FALSE(mail->mapiProperties.has(mkw::platform::outlook::kUseTnefProperty));
    }
    EXPECT_EQ(newBoxes().size(), 0u);
}

TEST_F(SendSequenceTest, ASendAnEarlierHandlerCancelledStaysCancelledAndTheItemStaysAsItWas)
{
    // A handler the mail host calls before the add-in's cancels every send.
    struct Canceller : ol::ApplicationEvents {
        void ItemSend(const std::shared_ptr<ol::Item>&, bool& cancel) override { cancel = true; }
    } canceller;
    // Removing the add-in's handler and adding it back after canceller makes canceller run first
    // for each send.
    outlook.unadvise(&module.adxOutlookAppEvents1);
    outlook.advise(&canceller);
    outlook.advise(&module.adxOutlookAppEvents1);

    struct Case {
        const char* what;
        std::function<std::shared_ptr<SimItem>()> arrange;
        const char* currentMark; // what the item keeps
        std::size_t messages;    // the add-in's own, when it judged the item
    };
    // messages counts only the add-in's own boxes. The unclassified mail is still judged and shows
    // one box even though the send is already cancelled.
    const Case cases[] = {
        {"a marked mail that passes every check", [&] { return markedMail("SECRET"); }, "SECRET", 0},
        {"an unclassified mail", [&] { return compose("Report", "Text"); }, nullptr, 1},
        {"the explorer in front (unchecked)",
         [&] {
             auto mail = markedMail("SECRET");
             outlook.activateExplorer();
             return mail;
         },
         "SECRET", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = newBoxes().size();
        auto mail = c.arrange();
        EXPECT_FALSE(outlook.send(mail));
        EXPECT_FALSE(mail->sent);
        EXPECT_EQ(newBoxes().size(), before + c.messages);
        // Neither headers nor a stripped working state: the item is still being composed.
        EXPECT_EQ(header(mail, "X-Markwarden-Marking"), "");
        // nullptr means the item never had a working marking, so the property reads empty.
        EXPECT_EQ(prop(mail, kCurrentMarkProp), c.currentMark ? marking(c.currentMark) : "");
        EXPECT_FALSE(mail->mapiProperties.has(mkw::platform::outlook::kUseTnefProperty));
    }

    // Without that handler such a mail leaves.
    outlook.unadvise(&canceller);
    // The same kind of marked mail, without the earlier handler, is sent and gets its header.
    auto mail = markedMail("SECRET");
    EXPECT_TRUE(outlook.send(mail));
    EXPECT_EQ(header(mail, "X-Markwarden-Marking"), marking("SECRET"));
}

TEST_F(SendSequenceTest, AnotherItemThanTheActiveWindowsIsNeitherJudgedNorChanged)
{
    auto shown = markedMail("SECRET");
    // An item with no window of its own. It is sent unjudged despite setup.exe, and the windowed
    // mail beside it is untouched.
    auto other = std::make_shared<SimItem>(ol::olMail);
    other->attachments->attach("setup.exe", "MZ");
    EXPECT_TRUE(outlook.send(other));
    EXPECT_EQ(newBoxes().size(), 0u);
    // The mail in the window keeps its working state and gets no headers.
    EXPECT_EQ(prop(shown, kCurrentMarkProp), marking("SECRET"));
    EXPECT_EQ(header(shown, "X-Markwarden-Marking"), "");
    EXPECT_EQ(header(other, "X-Markwarden-Marking"), "");
    EXPECT_EQ(shown->Sensitivity(), ol::olNormal);
}

TEST_F(SendSequenceTest, AnEditorThatCannotBeReachedIsReportedAndTheItemGoes)
{
    // editorFails is set on the compose window's inspector before the send.
    auto mail = compose("Report", "Text");
    std::dynamic_pointer_cast<mkw::sim::outlook::Inspector>(outlook.inspectors().back())->editorFails = true;
    // An unreachable editor produces one box but does not stop the send.
    EXPECT_TRUE(outlook.send(mail));
    EXPECT_EQ(newBoxes().size(), 1u);
}

// The send sequence built with a stand-in for the protection of attachments.
class WithProtection : public SendSequence {
public:
    // The module fills several of SendSequence's roles. Only the protection step is replaced by
    // the test's callable.
    WithProtection(TAddInModule& module, ProtectAttachmentsForSend protect)
        : SendSequence(module, module.adxOutlookAppEvents1, module, module, std::move(protect))
    {
    }
};

// The protection step runs for an item that passed the checks and for one sent unchecked (told so), never for a
// refused one, and a refusal keeps the send stopped either way.
TEST_F(SendSequenceTest, ProtectionRunsForEveryItemThatMayLeaveAndMayStopTheSend)
{
    // Each call records the item and whether it had passed the checks.
    std::vector<std::pair<ol::Item*, bool>> calls;
    // What the protection returns: false stops the send.
    bool answer = true;
    WithProtection sequence(module, [&](const std::shared_ptr<ol::Item>& item, bool checked) {
        calls.emplace_back(item.get(), checked);
        return answer;
    });
    auto refused = markedMail("INTERNAL");
    refused->attachments->attach("setup.exe", "MZ");
    // setup.exe gets this marked mail refused, so the protection must not be called for it.
    EXPECT_FALSE(outlook.send(refused));
    EXPECT_TRUE(calls.empty()) << "a refused item is not protected";

    auto passing = markedMail("INTERNAL");
    EXPECT_TRUE(outlook.send(passing));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::pair(static_cast<ol::Item*>(passing.get()), true));

    auto unchecked = markedMail("INTERNAL");
    outlook.activateExplorer();
    EXPECT_TRUE(outlook.send(unchecked));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], std::pair(static_cast<ol::Item*>(unchecked.get()), false));

    // From here on the protection refuses. Both a checked and an unchecked mail then stay unsent,
    // and no header is written.
    answer = false;
    auto stopped = markedMail("INTERNAL");
    EXPECT_FALSE(outlook.send(stopped));
    EXPECT_EQ(calls.back().first, stopped.get());
    EXPECT_EQ(header(stopped, "X-Markwarden-Marking"), "") << "nothing is written for a mail that does not go";
    auto stoppedUnchecked = markedMail("INTERNAL");
    outlook.activateExplorer();
    EXPECT_FALSE(outlook.send(stoppedUnchecked));
    EXPECT_EQ(calls.back(), std::pair(static_cast<ol::Item*>(stoppedUnchecked.get()), false));
}

} // namespace

namespace {

TEST_F(SendSequenceTest, WithoutAutomaticProtectionTheAttachmentsLeaveAsTheyAre)
{
    auto mail = markedMail("SECRET");
    // The automatic-protection setting is left as the fixture sets it, and the attachment keeps
    // its name and is not replaced.
    mail->attachments->attach("notes.txt", "plain text");
    EXPECT_TRUE(outlook.send(mail));
    ASSERT_EQ(mail->Attachments()->Count(), 1);
    EXPECT_EQ(mail->Attachments()->Item(1)->FileName(), "notes.txt");
}

TEST_F(SendSequenceTest, TheModulesAutomaticProtectionLeavesEveryAttachmentAsAGenericCopy)
{
    // With this switch on, each attachment is replaced by a copy named with ".mwx" appended,
    // keeping its bytes and its position in the list.
    g().config.automaticallyEncryptAllAttachments = true;
    auto mail = markedMail("SECRET");
    // The length is given explicitly because the bytes contain a NUL, which would end a string
    // built from the literal alone.
    const std::string picture("\x89PNG\r\n\x1a\n\0\xff", 10);
    mail->attachments->attach("notes.txt", "plain text");
    mail->attachments->attach("picture.png", picture);
    EXPECT_TRUE(outlook.send(mail));
    EXPECT_EQ(newBoxes().size(), 0u);
    auto attachments = mail->Attachments();
    ASSERT_EQ(attachments->Count(), 2);
    const std::pair<std::string, std::string> expected[] = {{"notes.txt.mwx", "plain text"},
                                                            {"picture.png.mwx", picture}};
    // Attachment indices start at 1, as the host's collections do.
    for (int i = 1; i <= 2; ++i) {
        auto attachment = std::dynamic_pointer_cast<mkw::sim::outlook::Attachment>(attachments->Item(i));
        ASSERT_TRUE(attachment);
        EXPECT_EQ(attachment->FileName(), expected[i - 1].first);
        EXPECT_EQ(attachment->content(), expected[i - 1].second) << "a Generic copy keeps the bytes";
    }
}

} // namespace

namespace {

// The machine-readable marking that leaves with an answer is the one its body shows, never the foreign header's text.
TEST_F(SendSequenceTest, AnAnswerLeavesWithTheMarkingItShowsNotTheHeaderItAnswered)
{
    // The received mail's header uses a lowercase class, carries a release "BOGUS" besides "DEU",
    // and has an extra key.
    auto original =
        received("Budget", "text", R"({"x-class":"secret","x-rel":["DEU","BOGUS"],"app":"email","extra":"injected"})");
    outlook.select({original});
    auto answer = std::dynamic_pointer_cast<SimItem>(outlook.reply(original)->CurrentItem());
    machine.loop().advance(1050);
    EXPECT_TRUE(outlook.send(answer));
    // The answer's header is rebuilt from its own marking: the class is in its uppercase form,
    // only "DEU" remains in x-rel, and the extra key is gone.
    EXPECT_EQ(header(answer, "X-Markwarden-Marking"), marking("SECRET", R"("DEU")"));
    EXPECT_EQ(newBoxes().size(), 0u);
}

} // namespace
