#include "sealbox_fixture.hpp"
#include "support/tiny_disk.hpp"

namespace mkw::addin::test {

namespace {

using PinMode = SealboxTest;
using Attachments = std::vector<std::pair<std::string, std::string>>;

const std::string kShortKeyWarning = "WARNING - Session Key is smaller than 8 characters\rUse the key anyhow?\r(press "
                                     "YES to use short key, enter NO to reenter a longer key)";

// The PIN dialog: a short key kept with Yes, asked again with No, nothing stored with Cancel or an empty key. The
// PIN is never written to the mail; the caption shows one star per character.
TEST_F(PinMode, ChoosingAPin)
{
    using A = ScriptedAnswer;
    struct Case {
        const char* what;
        std::vector<ScriptedAnswer> answers;
        std::string mode, caption;
    };
    const Case cases[] = {
        {"short key with Yes", {A::input("12345"), A::press(DialogButton::Yes)}, "Pin", "PIN: *****"},
        {"long key", {A::input("long enough")}, "Pin", "PIN: ***********"},
        {"short, then No, then long",
         {A::input("123"), A::press(DialogButton::No), A::input("k\xC3\xA4y-4567")},
         "Pin",
         "PIN: ********"},
        {"short key with Cancel", {A::input("12345"), A::press(DialogButton::Cancel)}, "", "PIN"},
        {"cancelled input, then Yes", {A::input(std::nullopt), A::press(DialogButton::Yes)}, "", "PIN"},
    };
    for (const Case& c : cases) {
        auto mail = openMail({});
        for (const auto& scripted : c.answers)
            machine.user().expect(scripted);
        click(kPinItem);
        EXPECT_EQ(prop(mail, "SealboxMode"), c.mode) << c.what;
        EXPECT_EQ(prop(mail, "SealboxPin"), "") << c.what;
        EXPECT_EQ(control(kPinItem).Caption, c.caption) << c.what;
        EXPECT_EQ(control(kPinItem).Pressed, !c.mode.empty()) << c.what;
        for (const auto& box : boxes())
            EXPECT_EQ(box.field("text"), kShortKeyWarning) << c.what;
        for (const auto& box : machine.transcript().entries("input-box"))
            EXPECT_EQ(box.field("answer").find("12345"), std::string::npos) << c.what;
        machine.transcript().clear();
        if (!c.mode.empty()) click(kPinItem); // back to no mode for the next case
    }
}

// Protecting in PIN mode replaces each attachment by an envelope that records its name; restoring asks for the PIN:
// a wrong one leaves the attachment as it was and says so, the right one gives the exact bytes back.
TEST_F(PinMode, ProtectsWithTheHeldPinAndRestoresWithTheSameOne)
{
    const std::string content = std::string(70000, 'x') + "end";
    auto mail = openMail({{"report.docx", content}});
    type("pin-of-this-mail");
    click(kPinItem);
    click(kSplit);
    ASSERT_EQ(mail->attachments->Count(), 1);
    const auto& envelope = mail->attachments->items()[0];
    EXPECT_EQ(envelope->FileName(), "report.docx.mwx");
    SealboxHeader header;
    ASSERT_EQ(headerOf(envelope->content(), header), SealboxResult::Ok);
    EXPECT_EQ(header.Mode, SealboxMode::Pin);
    EXPECT_EQ(header.FileName, "report.docx");
    EXPECT_EQ(envelope->content().find(std::string(32, 'x')), std::string::npos) << "the body is not in clear";
    EXPECT_EQ(control(kPinItem).Caption, "PIN: " + std::string(16, '*')) << "held while the mail is protected";

    type("wrong-pin");
    click(kDecrypt);
    EXPECT_EQ(listOf(*mail)[0].first, "report.docx.mwx");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].field("text"), "ERROR: The key is not correct, the attachment report.docx.mwx cannot be "
                                        "decrypted; it stays as it is.\r(decrypt again and enter the correct key)");

    type("pin-of-this-mail");
    click(kDecrypt);
    EXPECT_EQ(listOf(*mail), (Attachments{{"report.docx", content}}));
    for (const auto& box : machine.transcript().entries("input-box"))
        EXPECT_EQ(box.field("answer").find("pin"), std::string::npos);
}

// A mail whose PIN is no longer held (it was used, or the mail was reopened) asks for it again when protecting;
// cancelling protects nothing and releases the button.
TEST_F(PinMode, AsksAgainWhenThePinIsNotHeld)
{
    auto mail = openMail({{"a.txt", "a"}});
    setEmailUserProp(mail, "SealboxMode", "Pin");
    outlook.activate(inspector);
    machine.loop().advance(5);
    EXPECT_EQ(control(kPinItem).Caption, "PIN");
    type(std::nullopt);
    answer(DialogButton::Cancel);
    click(kSplit);
    EXPECT_EQ(listOf(*mail), (Attachments{{"a.txt", "a"}}));
    EXPECT_FALSE(control(kSplit).Pressed);
    EXPECT_EQ(prop(mail, "Sealbox"), "");
}

const std::string kPinOpensNot = "WARNING - This Session Key does not open the attachments of this email that are "
                                 "encrypted already\r(enter the Session Key they were encrypted with, so that the "
                                 "email holds one Session Key only)";

// A file added to a protected PIN mail is protected at once with the mail's one PIN, which is held (and shown masked)
// until the mail is restored; Decrypt then restores every file with that PIN.
TEST_F(PinMode, AFileAddedLaterIsProtectedWithTheMailsOnePin)
{
    auto mail = openMail({{"a.txt", "first"}});
    type("one PIN only");
    click(kPinItem);
    click(kSplit);
    mail->attachments->attach("late.txt", "added later");
    EXPECT_EQ(machine.transcript().entries("input-box").size(), 1u) << "the PIN is asked for once";
    EXPECT_EQ(listOf(*mail)[1].first, "late.txt.mwx");
    expectAllOpenWith(*mail, "one PIN only");
    EXPECT_EQ(prop(mail, "Sealbox"), "enabled");
    EXPECT_EQ(control(kPinItem).Caption, "PIN: ************");

    type("one PIN only");
    click(kDecrypt);
    EXPECT_EQ(listOf(*mail), (Attachments{{"a.txt", "first"}, {"late.txt", "added later"}}));
    EXPECT_EQ(control(kPinItem).Caption, "PIN") << "wiped on Decrypt";
}

// Closing the mail's window wipes its PIN. Reopened, the mail asks for it again when a file is added: a PIN that does
// not open the mail's envelopes is refused, the mail's own is taken; cancelling leaves the new file in clear and the
// button released, so that the mail never holds envelopes under two PINs.
TEST_F(PinMode, APinAskedAgainMustBeTheMailsOwn)
{
    auto mail = openMail({{"a.txt", "first"}});
    type("the mail's PIN");
    click(kPinItem);
    click(kSplit);
    const auto reopen = [&] {
        outlook.closeInspector(inspector);
        inspector = outlook.openInspector(mail);
        machine.loop().advance(5);
    };
    reopen();
    EXPECT_TRUE(control(kSplit).Pressed);
    EXPECT_EQ(control(kPinItem).Caption, "PIN") << "wiped when the window closed";

    machine.transcript().clear();
    type("another PIN");
    answer(DialogButton::Ok);
    type("the mail's PIN");
    mail->attachments->attach("late.txt", "added later");
    EXPECT_EQ(texts(), std::vector<std::string>{kPinOpensNot});
    expectAllOpenWith(*mail, "the mail's PIN");
    EXPECT_EQ(prop(mail, "Sealbox"), "enabled");

    reopen();
    machine.transcript().clear();
    type(std::nullopt);
    answer(DialogButton::Cancel);
    mail->attachments->attach("clear.txt", "left in clear");
    EXPECT_EQ(listOf(*mail).back(), (std::pair<std::string, std::string>{"clear.txt", "left in clear"}));
    EXPECT_EQ(prop(mail, "Sealbox"), "");
    EXPECT_EQ(prop(mail, "SealboxMode"), "Pin");
    EXPECT_FALSE(control(kSplit).Pressed);

    type("the mail's PIN");
    click(kDecrypt);
    EXPECT_EQ(listOf(*mail),
              (Attachments{{"clear.txt", "left in clear"}, {"a.txt", "first"}, {"late.txt", "added later"}}));
}

// A full disk is said so, naming the attachment as the user knows it; the attachment stays as it was and no working
// file is left.
TEST_F(PinMode, AFullDiskIsNamed)
{
    const std::string big(600 << 10, 'b');
    std::istringstream in(big);
    std::ostringstream envelope;
    SealboxProtectWithPin(in, envelope, "big.bin", "", "a PIN of the test", {10, 1, 1});
    fs::create_directories(appData / "mkw_temp");
    const auto result = mkw::test::runWithTinyDisk(appData / "mkw_temp", 1 << 20, [&] {
        auto mail = openMail({{"big.bin", big}, {"big.bin.mwx", envelope.str()}});
        type("a PIN of the test");
        click(kPinItem);
        click(kSplit);
        if (texts() !=
            std::vector<std::string>{"Markwarden_class error: the add-in has fired an exception.\r\nThe disk is "
                                     "full: the encrypted copy of the attachment big.bin cannot be written "
                                     "(free some disk space and encrypt again)."}) {
            return 1;
        }
        if (listOf(*mail) != Attachments{{"big.bin", big}, {"big.bin.mwx", envelope.str()}}) return 2;
        if (control(kSplit).Pressed || !fs::is_empty(appData / "mkw_temp")) return 3;
        machine.transcript().clear();
        type("a PIN of the test");
        click(kDecrypt);
        if (texts() != std::vector<std::string>{"ERROR: The disk is full, the attachment big.bin.mwx cannot be "
                                                "decrypted; it stays as it is.\r(free some disk space and decrypt "
                                                "again)"}) {
            return 4;
        }
        if (listOf(*mail) != Attachments{{"big.bin", big}, {"big.bin.mwx", envelope.str()}}) return 5;
        return fs::is_empty(appData / "mkw_temp") ? 0 : 6;
    });
    if (!result) GTEST_SKIP() << "no mount namespace for a small file system here";
    EXPECT_EQ(*result, 0);
}

// The same when the attachment itself cannot be saved to be worked on.
TEST_F(PinMode, AFullDiskIsNamedWhenTheAttachmentCannotBeSaved)
{
    const std::string big(600 << 10, 'b');
    fs::create_directories(appData / "mkw_temp");
    const auto result = mkw::test::runWithTinyDisk(appData / "mkw_temp", 512 << 10, [&] {
        auto mail = openMail({{"big.bin", big}});
        type("a PIN of the test");
        click(kPinItem);
        click(kSplit);
        if (texts() != std::vector<std::string>{"Markwarden_class error: the add-in has fired an exception.\r\nThe "
                                                "disk is full: the attachment big.bin cannot be saved to be worked on "
                                                "(free some disk space and try again)."}) {
            return 1;
        }
        if (listOf(*mail) != Attachments{{"big.bin", big}}) return 2;
        return fs::is_empty(appData / "mkw_temp") ? 0 : 3;
    });
    if (!result) GTEST_SKIP() << "no mount namespace for a small file system here";
    EXPECT_EQ(*result, 0);
}

// An attachment at the mail host's limit on an attachment's size fits, but its envelope does not: it stays as it is,
// the error box names it and says why, and the attachment after it is protected all the same. The button is pressed,
// as after any protection: pressing it again restores what was protected.
TEST_F(PinMode, AnAttachmentAtTheHostsLimitIsNamedWithTheReason)
{
    const std::string big(sim::outlook::kMaxAttachmentBytes, 'b');
    auto mail = openMail({{"big.bin", big}, {"small.txt", "small"}});
    type("a PIN of the test");
    click(kPinItem);
    click(kSplit);
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "ERROR: These attachments cannot be encrypted, they stay as they are:\rbig.bin - the mail "
                           "host does not take its encrypted copy, which is larger than the file (The attachment size "
                           "exceeds the allowable limit.)\r(rename them, or send them in another way)"});
    const Attachments after = listOf(*mail);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].first, "big.bin");
    EXPECT_TRUE(after[0].second == big);
    EXPECT_EQ(after[1].first, "small.txt.mwx");
    EXPECT_TRUE(control(kSplit).Pressed);
    EXPECT_EQ(prop(mail, "Sealbox"), "enabled");
    EXPECT_TRUE(fs::is_empty(appData / "mkw_temp"));

    type("a PIN of the test");
    click(kSplit);
    const Attachments restored = listOf(*mail);
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].first, "big.bin");
    EXPECT_TRUE(restored[0].second == big);
    EXPECT_EQ(restored[1], (std::pair<std::string, std::string>{"small.txt", "small"}));
    EXPECT_FALSE(control(kSplit).Pressed);
}

} // namespace

} // namespace mkw::addin::test
