// A mail in PIN or Certificate mode never leaves with an attachment that is not an envelope: the send protects what
// is left in the mail's mode, or stops and says why.
#include "addin/ribbon/ribbon_layout.hpp"
#include "addin/send/send_fixture.hpp"
#include "sealbox_fixture.hpp"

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

} // namespace
