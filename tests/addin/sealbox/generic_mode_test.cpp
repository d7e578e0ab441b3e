#include "sealbox_fixture.hpp"

#include <sys/stat.h>

namespace mkw::addin::test {

namespace {

using Generic = SealboxTest;
using Attachments = std::vector<std::pair<std::string, std::string>>;

// Generic mode renames in place of encrypting: the same bytes, in the same order, a ".mwx" copy left alone, and
// releasing the button restores every ".mwx" name, whatever its letter case.
TEST_F(Generic, ProtectsByRenamingAndReleasingRestores)
{
    auto mail = openMail({{"a.pdf", "%PDF a"}, {"b.docx", "PK b"}, {"x.mwx", "left alone"}});
    click(kGeneric);
    EXPECT_EQ(prop(mail, "SealboxMode"), "Generic");
    click(kSplit);
    EXPECT_EQ(listOf(*mail), (Attachments{{"x.mwx", "left alone"}, {"a.pdf.mwx", "%PDF a"}, {"b.docx.mwx", "PK b"}}));
    EXPECT_EQ(mail->attachments->items()[1]->DisplayName(), "a.pdf.mwx");
    EXPECT_EQ(prop(mail, "Sealbox"), "enabled");
    EXPECT_TRUE(control(kSplit).Pressed);
    EXPECT_EQ(control(kSplit).ScreenTip, "Decrypt Attachments");
    EXPECT_EQ(control(kSplit).Glyph, "SealboxDecrypt");
    for (const auto* id : {&kGeneric, &kPinItem, &kCertificate})
        EXPECT_FALSE(control(*id).Enabled) << *id;

    click(kSplit);
    EXPECT_EQ(listOf(*mail), (Attachments{{"x", "left alone"}, {"a.pdf", "%PDF a"}, {"b.docx", "PK b"}}));
    EXPECT_EQ(prop(mail, "Sealbox"), "");
    EXPECT_EQ(prop(mail, "SealboxMode"), "");
    EXPECT_FALSE(control(kSplit).Pressed);
    EXPECT_EQ(control(kSplit).Glyph, "SealboxEncrypt");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Generic, DecryptRestoresUpperCaseNames)
{
    auto mail = openMail({{"x.MWX", "bytes"}, {"report.txt.mwx", "text"}});
    click(kDecrypt);
    EXPECT_EQ(listOf(*mail), (Attachments{{"x", "bytes"}, {"report.txt", "text"}}));
}

// Without a mode the split button tells the user how to choose one and springs back.
TEST_F(Generic, NoModeChosen)
{
    auto mail = openMail({{"a.pdf", "a"}});
    click(kSplit);
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "INFORMATION - No Encryption Mode Selected\rSelect the Encryption Mode by using the Sealbox "
                           "Menu\rOpen the Sealbox Menu by pressing the lower part of the Sealbox button\r(afterwards "
                           "please press the Sealbox button again at the higher part to encrypt all attachments)"});
    EXPECT_FALSE(control(kSplit).Pressed);
    EXPECT_EQ(listOf(*mail), (Attachments{{"a.pdf", "a"}}));
}

// The mode items: choosing one disables the others, choosing it again switches the mode off.
TEST_F(Generic, ModeItemsFollowTheMode)
{
    auto mail = openMail({});
    click(kGeneric);
    EXPECT_TRUE(control(kGeneric).Pressed);
    EXPECT_FALSE(control(kPinItem).Enabled);
    EXPECT_FALSE(control(kCertificate).Enabled);
    click(kGeneric);
    EXPECT_EQ(prop(mail, "SealboxMode"), "");
    for (const auto* id : {&kGeneric, &kPinItem, &kCertificate}) {
        EXPECT_TRUE(control(*id).Enabled) << *id;
        EXPECT_FALSE(control(*id).Pressed) << *id;
    }
}

// Activating another compose window re-draws the buttons from that mail's properties.
TEST_F(Generic, ActivationRedrawsFromTheMail)
{
    auto first = openMail({{"a.pdf", "a"}});
    click(kGeneric);
    click(kSplit);
    auto firstWindow = inspector;
    openMail({{"b.pdf", "b"}});
    EXPECT_FALSE(control(kSplit).Pressed);
    EXPECT_TRUE(control(kGeneric).Enabled);
    EXPECT_FALSE(control(kGeneric).Pressed);
    outlook.activate(firstWindow);
    EXPECT_FALSE(control(kSplit).Pressed) << "the re-draw waits for its timer";
    machine.loop().advance(5);
    EXPECT_TRUE(control(kSplit).Pressed);
    EXPECT_TRUE(control(kGeneric).Pressed);
    EXPECT_FALSE(control(kGeneric).Enabled);
}

// A file added to a mail whose attachments are protected is protected at once; so is one added by dragging a
// ".mwx" copy, which is left alone.
TEST_F(Generic, AttachmentAddedLaterIsProtectedAtOnce)
{
    auto mail = openMail({{"a.pdf", "a"}});
    click(kGeneric);
    click(kSplit);
    mail->attachments->attach("late.xlsx", "late");
    mail->attachments->attach("copy.mwx", "copy");
    EXPECT_EQ(listOf(*mail), (Attachments{{"a.pdf.mwx", "a"}, {"late.xlsx.mwx", "late"}, {"copy.mwx", "copy"}}));
    EXPECT_TRUE(control(kSplit).Pressed);
}

// Temporary copies live in an owner-only folder and are gone once the command ends.
TEST_F(Generic, TemporaryCopiesDoNotOutliveTheCommand)
{
    openMail({{"a.pdf", "a"}, {"b.pdf", "b"}});
    click(kGeneric);
    click(kSplit);
    click(kSplit);
    const fs::path temp = appData / "mkw_temp";
    ASSERT_TRUE(fs::is_directory(temp));
    EXPECT_EQ(fs::status(temp).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(temp));
}

// An attachment that cannot be protected stops the command with the framework's error box; every attachment is
// then either protected or as it was, none is missing.
TEST_F(Generic, FailurePartWayLosesNoAttachment)
{
    auto mail = openMail({{"a.pdf", "a"}, {"../b.pdf", "b"}, {"c.pdf", "c"}});
    click(kGeneric);
    click(kSplit);
    EXPECT_EQ(listOf(*mail), (Attachments{{"../b.pdf", "b"}, {"c.pdf", "c"}, {"a.pdf.mwx", "a"}}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].field("text").find("../b.pdf"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(appData / "mkw_temp"));
    // The mail is not protected, and the button and the property say so: pressing it again protects what is left.
    EXPECT_FALSE(control(kSplit).Pressed);
    EXPECT_EQ(prop(mail, "Sealbox"), "");
    EXPECT_EQ(prop(mail, "SealboxMode"), "Generic");
}

// A name that leaves no room for ".mwx" in a file name gets a shortened copy name, its extension kept; a Generic copy
// records nothing, so it comes back under that shortened name.
TEST_F(Generic, LongNameGetsAShortenedCopyName)
{
    const std::string name = std::string(250, 'n') + ".docx";
    auto mail = openMail({{name, "PK long"}});
    click(kGeneric);
    click(kSplit);
    EXPECT_EQ(listOf(*mail), (Attachments{{std::string(246, 'n') + ".docx.mwx", "PK long"}}));
    EXPECT_EQ(prop(mail, "Sealbox"), "enabled");
    EXPECT_TRUE(boxes().empty());
    click(kSplit);
    EXPECT_EQ(listOf(*mail), (Attachments{{std::string(246, 'n') + ".docx", "PK long"}}));
}

// A file whose first bytes come close to the envelope's magic is a damaged envelope: it stays as it is, with the
// damaged message, and is never handed out as a Generic copy.
TEST_F(Generic, AnEnvelopeWithADamagedMagicIsNotHandedOut)
{
    std::istringstream in("the plain text");
    std::ostringstream out;
    SealboxProtectWithPin(in, out, "report.docx", "", "the PIN", {10, 1, 1});
    for (const size_t at : {0u, 9u, 15u}) {
        std::string damaged = out.str();
        damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
        auto mail = openMail({{"report.docx.mwx", damaged}});
        machine.transcript().clear();
        click(kDecrypt);
        EXPECT_EQ(listOf(*mail), (Attachments{{"report.docx.mwx", damaged}})) << at;
        EXPECT_EQ(texts(), std::vector<std::string>{"ERROR: The attachment report.docx.mwx is damaged and cannot be "
                                                    "decrypted; it stays as it is.\r(ask the sender to send it again)"})
            << at;
    }
}

// The send's entry: the mail it is given, in Generic mode only.
TEST_F(Generic, EncryptEmailAttachmentsForTheSend)
{
    auto mail = openMail({{"a.pdf", "a"}});
    auto other = std::make_shared<sim::outlook::Item>(platform::outlook::olMail);
    other->attachments->attach("o.pdf", "o");
    EXPECT_FALSE(module.encryptEmailAttachments(other, "Table"));
    EXPECT_EQ(listOf(*other), (Attachments{{"o.pdf.mwx", "o"}}));
    EXPECT_EQ(listOf(*mail), (Attachments{{"a.pdf", "a"}}));
    EXPECT_THROW(module.encryptEmailAttachments(other, "ECC"), std::invalid_argument);
}

} // namespace

} // namespace mkw::addin::test
