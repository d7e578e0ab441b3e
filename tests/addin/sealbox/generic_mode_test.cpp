#include "sealbox_fixture.hpp"
#include "support/tiny_disk.hpp"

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

// An attachment that cannot be worked on (here: no room on the disk to save it) stops the command with the
// framework's error box; every attachment is then either protected or as it was, none is missing.
TEST_F(Generic, FailurePartWayLosesNoAttachment)
{
    const std::string big(600 << 10, 'b');
    fs::create_directories(appData / "mkw_temp");
    const auto result = mkw::test::runWithTinyDisk(appData / "mkw_temp", 512 << 10, [&] {
        auto mail = openMail({{"a.pdf", "a"}, {"b.pdf", big}, {"c.pdf", "c"}});
        click(kGeneric);
        click(kSplit);
        if (listOf(*mail) != Attachments{{"b.pdf", big}, {"c.pdf", "c"}, {"a.pdf.mwx", "a"}}) return 1;
        if (boxes().size() != 1 || boxes()[0].field("text").find("b.pdf") == std::string::npos) return 2;
        if (!fs::is_empty(appData / "mkw_temp")) return 3;
        // What was protected is: the button is pressed, so that pressing it again restores it.
        if (!control(kSplit).Pressed || prop(mail, "Sealbox") != "enabled") return 4;
        return prop(mail, "SealboxMode") == "Generic" ? 0 : 5;
    });
    if (!result) GTEST_SKIP() << "no mount namespace for a small file system here";
    EXPECT_EQ(*result, 0);
}

// A Generic copy records no name, so any name is protected and comes back whole: a name longer than a file system
// keeps, a name with folders in it, a name that is no text.
TEST_F(Generic, AnyNameIsProtectedAndComesBackWhole)
{
    const Attachments plain = {
        {std::string(300, 'n') + ".docx", "PK long"}, {"dir/x.txt", "in a folder"}, {"bad\xFF.txt", "no text"}};
    auto mail = openMail(plain);
    click(kGeneric);
    click(kSplit);
    EXPECT_EQ(listOf(*mail), (Attachments{{plain[0].first + ".mwx", "PK long"},
                                          {"dir/x.txt.mwx", "in a folder"},
                                          {"bad\xFF.txt.mwx", "no text"}}));
    EXPECT_EQ(prop(mail, "Sealbox"), "enabled");
    EXPECT_TRUE(boxes().empty());
    click(kSplit);
    EXPECT_EQ(listOf(*mail), plain);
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

// A restored file the mail host does not take (a copy received larger than the host's limit on an attachment) leaves
// its copy as it is, and the error box names it and says why; the other copies are restored.
TEST_F(Generic, ADecryptedFileTheMailHostDoesNotTakeStays)
{
    const std::string big(sim::outlook::kMaxAttachmentBytes + 1, 'b');
    auto mail = openMail({{"big.bin.mwx", big}, {"small.txt.mwx", "small"}});
    click(kDecrypt);
    EXPECT_EQ(texts(), std::vector<std::string>{"ERROR: The mail host does not take the decrypted attachment "
                                                "big.bin.mwx (The attachment size exceeds the allowable limit.); it "
                                                "stays as it is.\r(ask the sender to send it in another way)"});
    const Attachments after = listOf(*mail);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].first, "big.bin.mwx");
    EXPECT_TRUE(after[0].second == big);
    EXPECT_EQ(after[1], (std::pair<std::string, std::string>{"small.txt", "small"}));
    EXPECT_TRUE(fs::is_empty(appData / "mkw_temp"));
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
