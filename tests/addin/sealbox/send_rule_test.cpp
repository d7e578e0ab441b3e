// A mail in PIN or Certificate mode never leaves with an attachment that is not an envelope: the send protects what
// is left in the mail's mode, or stops and says why.
#include "addin/ribbon/ribbon_layout.hpp"
#include "addin/send/send_fixture.hpp"
#include "sealbox_fixture.hpp"
#include "sim/mail_outbox.hpp"

#include <functional>

namespace {

using mkw::platform::DialogButton;
using mkw::sim::ScriptedAnswer;
using namespace mkw;

const std::string kSplit(addin::ribbon::kSealBox);
const std::string kPinItem = kSplit + ".Menu.Pin";

class SealboxSend : public SendTest {
protected:
    void click(const std::string& id)
    {
        auto* control = module.findRibbonControl(id);
        ASSERT_NE(control, nullptr) << id;
        module.ribbonAction({id}, !control->Pressed);
    }
    void type(std::optional<std::string> text) { machine.user().expect(ScriptedAnswer::input(std::move(text))); }
    // A marked mail in PIN mode with the PIN given, its attachments not yet protected.
    std::shared_ptr<SimItem> pinMail(const std::string& pin)
    {
        auto mail = markedMail("INTERNAL");
        mail->attachments->attach("notes.txt", "notes");
        mail->attachments->attach("figures.csv", "1,2,3");
        machine.loop().advance(5); // the buttons drawn for this mail
        type(pin);
        click(kPinItem);
        return mail;
    }
};

// The attachments of a PIN mail that were not protected leave protected with the mail's PIN, also with automatic
// protection configured (which would otherwise leave Generic copies beside the envelopes).
TEST_F(SealboxSend, APinMailLeavesWithItsAttachmentsProtected)
{
    for (const bool automatic : {false, true}) {
        g().config.automaticallyEncryptAllAttachments = automatic;
        auto mail = pinMail("the mail's PIN");
        EXPECT_TRUE(outlook.send(mail)) << automatic;
        ASSERT_EQ(mail->attachments->Count(), 2);
        EXPECT_EQ(mail->attachments->items()[0]->FileName(), "notes.txt.mwx");
        mkw::addin::test::expectAllOpenWith(*mail, "the mail's PIN");
        EXPECT_EQ(machine.transcript().entries("input-box").size(), automatic ? 2u : 1u) << "the PIN is held";
    }
}

// A PIN mail whose PIN is not given at send, or that holds a ".mwx" attachment that is no envelope, does not leave.
TEST_F(SealboxSend, APinMailThatCannotBeProtectedDoesNotLeave)
{
    const std::string stopped = "ERROR: The attachments of this email are to be encrypted in the Sealbox mode PIN, but "
                                "these are not, so the email is not sent:\r";
    auto mail = markedMail("INTERNAL");
    mail->attachments->attach("notes.txt", "notes");
    addin::setEmailUserProp(mail, "SealboxMode", "Pin"); // a reopened mail: no PIN held
    const std::size_t before = boxes().size();
    type(std::nullopt);
    machine.user().expect(ScriptedAnswer::press(DialogButton::Cancel));
    EXPECT_FALSE(outlook.send(mail));
    ASSERT_EQ(boxes().size(), before + 2);
    EXPECT_EQ(boxes().back().field("text"),
              stopped + "notes.txt\r(encrypt them with the Sealbox button, or remove them)");
    EXPECT_EQ(mail->attachments->items()[0]->FileName(), "notes.txt");

    auto generic = pinMail("the mail's PIN");
    generic->attachments->attach("copy.txt.mwx", "a Generic copy");
    EXPECT_FALSE(outlook.send(generic));
    EXPECT_EQ(boxes().back().field("text"),
              stopped + "copy.txt.mwx\r(encrypt them with the Sealbox button, or remove them)");
}

// A send the mail host refuses (the message would be too large) puts the mail back as it was, and its PIN stays held:
// it is wiped when the mail leaves, so a file added afterwards is protected with it without asking again.
TEST_F(SealboxSend, APinMailTheHostRefusesKeepsItsPin)
{
    outlook.connectMailAccount(&machine.mail());
    auto mail = markedMail("INTERNAL");
    mail->to.push_back({"", "bob@example.org"});
    // Bytes an envelope cannot compress: two of them make a message larger than the host sends.
    const std::string large = mkw::test::patternBytes(13u << 20);
    mail->attachments->attach("first.bin", large);
    mail->attachments->attach("second.bin", large);
    machine.loop().advance(5);
    type("the mail's PIN");
    click(kPinItem);
    click(kSplit);
    ASSERT_EQ(mail->attachments->items()[1]->FileName(), "second.bin.mwx");
    EXPECT_THROW(outlook.send(mail), mkw::sim::mail::MailError);
    const std::size_t asked = machine.transcript().entries("input-box").size();

    mail->attachments->items()[1]->Delete();
    mail->attachments->items()[0]->Delete();
    mail->attachments->attach("late.txt", "added after the refused send");
    EXPECT_TRUE(outlook.send(mail));
    EXPECT_EQ(machine.transcript().entries("input-box").size(), asked) << "the PIN is still held";
    ASSERT_EQ(mail->attachments->Count(), 1);
    EXPECT_EQ(mail->attachments->items()[0]->FileName(), "late.txt.mwx");
    mkw::addin::test::expectAllOpenWith(*mail, "the mail's PIN");
}

} // namespace

namespace mkw::addin::test {
namespace {

using UncheckedSend = SealboxTest;

// A mail sent while no compose window of its own is in front goes unchecked, but a PIN or Certificate mail still
// leaves with envelopes only, whatever window is in front: protection is no check.
TEST_F(UncheckedSend, APinOrCertificateMailLeavesWithEnvelopesOnly)
{
    makeOwnCertificate("ann@example.org");
    const TECCCertificateSecret bob = correspondent("bob@example.org");
    struct Way {
        const char* what;
        std::function<void(sim::outlook::Item&)> leaveUnchecked;
    };
    const Way ways[] = {
        {"the explorer in front", [&](sim::outlook::Item&) { outlook.activateExplorer(); }},
        {"a read-only body",
         [](sim::outlook::Item& mail) { mail.editor->setProtection(platform::word::wdAllowOnlyReading); }},
        {"another mail's window in front", [&](sim::outlook::Item&) { openMail({}); }},
    };
    for (const Way& way : ways) {
        for (const std::string mode : {"Pin", "Certificate"}) {
            SCOPED_TRACE(std::string(way.what) + ", " + mode);
            auto mail = openMail({{"a.txt", "in clear"}}, {"bob@example.org"});
            if (mode == "Pin") {
                type("the mail's PIN");
                click(kPinItem);
            } else {
                answer(DialogButton::No); // keep the certificate there is
                click(kCertificate);
            }
            ASSERT_EQ(prop(mail, "SealboxMode"), mode);
            way.leaveUnchecked(*mail);
            EXPECT_TRUE(outlook.send(mail));
            ASSERT_EQ(mail->attachments->Count(), 1);
            for (const auto& attachment : mail->attachments->items()) {
                SealboxHeader header;
                ASSERT_EQ(headerOf(attachment->content(), header), SealboxResult::Ok) << attachment->FileName();
                std::istringstream in(attachment->content());
                std::ostringstream out;
                if (mode == "Pin")
                    EXPECT_EQ(SealboxOpen(in, out, "the mail's PIN"), SealboxResult::Ok);
                else
                    EXPECT_EQ(SealboxOpen(in, out, bob), SealboxResult::Ok);
                EXPECT_NE(out.str().find("in clear"), std::string::npos);
            }
        }
    }

    // One that cannot be protected (no PIN held, and the user gives none) does not leave.
    auto reopened = openMail({{"a.txt", "in clear"}});
    setEmailUserProp(reopened, "SealboxMode", "Pin");
    outlook.activateExplorer();
    type(std::nullopt);
    answer(DialogButton::Cancel);
    EXPECT_FALSE(outlook.send(reopened));
    EXPECT_EQ(listOf(*reopened), (std::vector<std::pair<std::string, std::string>>{{"a.txt", "in clear"}}));
}

} // namespace
} // namespace mkw::addin::test
