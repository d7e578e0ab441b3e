#include "crypto/altered_certificates.hpp"
#include "sealbox_fixture.hpp"

namespace mkw::addin::test {

namespace {

using CertificateMode = SealboxTest;
using Attachments = std::vector<std::pair<std::string, std::string>>;

// Choosing Certificate mode checks the own certificate (kept with No), then the split button protects for the
// recipients: with one recipient without a certificate the user is warned and may go on or cancel.
class CertificateRecipients : public SealboxTest {
protected:
    CertificateRecipients()
    {
        makeOwnCertificate("ann@example.org");
        bob = correspondent("bob@example.org");
    }
    void chooseCertificateMode()
    {
        answer(DialogButton::No); // keep the certificate there is
        click(kCertificate);
    }
    TECCCertificateSecret bob;
};

TEST_F(CertificateRecipients, WarnsOfRecipientsWithoutCertificate)
{
    const std::string warning = "WARNING: For the following recipients you do not have a PUBLIC key\rif you continue "
                                "the following recipients might not be able to open the attachments\r"
                                "carol@example.org\r\n";
    for (const DialogButton choice : {DialogButton::Cancel, DialogButton::Ok}) {
        auto mail = openMail({{"plan.pdf", "the plan"}}, {"bob@example.org", "carol@example.org"});
        chooseCertificateMode();
        ASSERT_EQ(prop(mail, "SealboxMode"), "Certificate");
        machine.transcript().clear();
        answer(choice);
        click(kSplit);
        ASSERT_EQ(texts(), std::vector<std::string>{warning});
        if (choice == DialogButton::Cancel) {
            EXPECT_EQ(listOf(*mail), (Attachments{{"plan.pdf", "the plan"}}));
            EXPECT_FALSE(control(kSplit).Pressed);
            EXPECT_EQ(prop(mail, "Sealbox"), "");
            click(kCertificate); // back to no mode
            continue;
        }
        ASSERT_EQ(mail->attachments->Count(), 1);
        const std::string envelope = mail->attachments->items()[0]->content();
        SealboxHeader header;
        ASSERT_EQ(headerOf(envelope, header), SealboxResult::Ok);
        EXPECT_EQ(header.Mode, SealboxMode::Certificate);
        EXPECT_EQ(header.Stanzas.size(), 2u) << "bob and the sender";
        std::istringstream in(envelope);
        std::ostringstream out;
        EXPECT_EQ(SealboxOpen(in, out, bob), SealboxResult::Ok);
        EXPECT_EQ(out.str(), "the plan");
        EXPECT_TRUE(control(kSplit).Pressed);

        // The sender restores with the own key file.
        type(kKeyPassword);
        click(kSplit);
        EXPECT_EQ(listOf(*mail), (Attachments{{"plan.pdf", "the plan"}}));
    }
}

TEST_F(CertificateRecipients, NoRecipientOrNoCertificateProtectsNothing)
{
    struct Case {
        std::vector<std::string> to;
        std::vector<DialogButton> answers;
        std::string lastMessage;
    };
    const Case cases[] = {
        {{},
         {},
         "ERROR: No email recipient, therefore attachment cannot be encrypted.\r(select all recipients before "
         "encrypting with PUBLIC key method)"},
        {{"carol@example.org"},
         {DialogButton::Ok},
         "ERROR: You have no PUBLIC key of any of the selected recipients\r(ask the recipients to send you their "
         "Markwarden PUBLIC key and safe those in the following folder:\r" +
             certFolder().string()},
    };
    for (const Case& c : cases) {
        auto mail = openMail({{"a.pdf", "a"}}, c.to);
        chooseCertificateMode();
        machine.transcript().clear();
        for (DialogButton button : c.answers)
            answer(button);
        click(kSplit);
        ASSERT_FALSE(texts().empty());
        EXPECT_EQ(texts().back(), c.lastMessage);
        EXPECT_EQ(listOf(*mail), (Attachments{{"a.pdf", "a"}}));
        EXPECT_FALSE(control(kSplit).Pressed);
        EXPECT_EQ(prop(mail, "SealboxMode"), "Certificate");
        click(kCertificate);
    }
}

// Without an own certificate (and none made now) Certificate mode cannot be chosen.
TEST_F(CertificateMode, NeedsTheOwnCertificate)
{
    auto mail = openMail({{"a.pdf", "a"}}, {"bob@example.org"});
    writeFile(appData / "MarkwardenUserData.json", "{\"ECC\":{\"myCert\":\"ann@example.org\"}}");
    answer(DialogButton::No); // do not create the missing pair
    click(kCertificate);
    EXPECT_EQ(texts().back(), "ERROR - You have not generated a Private/Public Key-Pair, therefore no encryption "
                              "possible\r(generate a Public/Private Key-Pair - use the \"Sealbox Menu\" -> \"Generate "
                              "my Key-Pair\")");
    EXPECT_FALSE(control(kCertificate).Pressed);
    EXPECT_EQ(prop(mail, "SealboxMode"), "");
}

// Decrypt on a received mail: an envelope made for someone else, a damaged one and a wrong password each leave the
// attachment as it was with their own message; the right key restores it.
TEST_F(CertificateRecipients, DecryptTellsWhyAnAttachmentStays)
{
    const TECCCertificateSecret carol = correspondent("carol@example.org");
    auto protect = [](const std::string& plain, const std::vector<TECCCertificate>& holders) {
        std::istringstream in(plain);
        std::ostringstream out;
        SealboxProtectWithCertificates(in, out, "x", "", holders);
        return out.str();
    };
    TECCCertificate ann;
    ASSERT_TRUE(ann.FromFile(getCertFileName("ann@example.org", true)));
    const std::string forAnn = protect("for ann", {ann});
    const std::string forCarol = protect("for carol", {TECCCertificate::CreateFrom(carol.Content())});
    std::string damaged = forAnn;
    damaged[damaged.size() - 3] ^= 1;

    auto mail = openMail({{"ann.txt.mwx", forAnn}, {"carol.txt.mwx", forCarol}, {"damaged.txt.mwx", damaged}});
    type("not the password");
    click(kDecrypt);
    EXPECT_EQ(listOf(*mail),
              (Attachments{{"ann.txt.mwx", forAnn}, {"carol.txt.mwx", forCarol}, {"damaged.txt.mwx", damaged}}));
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "ERROR: The key is not correct, the attachment ann.txt.mwx cannot be decrypted; it stays "
                           "as it is.\r(decrypt again and enter the correct key)",
                           "ERROR: The attachment carol.txt.mwx was not encrypted for your certificate; it stays as "
                           "it is.\r(ask the sender to encrypt it with your PUBLIC key)",
                           "ERROR: The key is not correct, the attachment damaged.txt.mwx cannot be decrypted; it "
                           "stays as it is.\r(decrypt again and enter the correct key)"}));

    machine.transcript().clear();
    type(kKeyPassword);
    click(kDecrypt);
    EXPECT_EQ(listOf(*mail),
              (Attachments{{"carol.txt.mwx", forCarol}, {"damaged.txt.mwx", damaged}, {"ann.txt", "for ann"}}));
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "ERROR: The attachment carol.txt.mwx was not encrypted for your certificate; it stays as "
                           "it is.\r(ask the sender to encrypt it with your PUBLIC key)",
                           "ERROR: The attachment damaged.txt.mwx is damaged and cannot be decrypted; it stays as it "
                           "is.\r(ask the sender to send it again)"}));
    EXPECT_TRUE(fs::is_empty(appData / "mkw_temp"));
}

// Any name an envelope keeps is protected, also one longer than a file system keeps: the copy carries it whole with
// ".mwx", the envelope records it, and restoring gives it back.
TEST_F(CertificateRecipients, LongNamesAreProtectedAndComeBackWhole)
{
    const std::string twoBytes = "\xC3\xA4"; // U+00E4
    const std::vector<std::string> names = {
        std::string(250, 'n') + ".docx",              // 255 bytes
        std::string(246, 'n') + twoBytes + "nnn.pdf", // 255 bytes, a character where a cut would fall
        std::string(300, 'n'),                        // longer than a file name, no extension
        std::string(1024, 'n'),                       // the longest name an envelope keeps
        "short.txt",
    };
    std::vector<std::pair<std::string, std::string>> plain;
    for (size_t i = 0; i < names.size(); ++i)
        plain.emplace_back(names[i], "content " + std::to_string(i));
    auto mail = openMail(plain, {"bob@example.org"});
    chooseCertificateMode();
    machine.transcript().clear();
    click(kSplit);
    EXPECT_TRUE(boxes().empty()) << texts().front();
    ASSERT_EQ(mail->attachments->Count(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(mail->attachments->items()[i]->FileName(), names[i] + ".mwx") << i;
        SealboxHeader header;
        ASSERT_EQ(headerOf(mail->attachments->items()[i]->content(), header), SealboxResult::Ok);
        EXPECT_EQ(header.FileName, names[i]);
    }
    EXPECT_EQ(prop(mail, "Sealbox"), "enabled");
    EXPECT_TRUE(control(kSplit).Pressed);

    machine.transcript().clear();
    type(kKeyPassword);
    click(kDecrypt);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(listOf(*mail), plain);
}

// A certificate file is found for a recipient whatever the letter case of its name, as the list of public keys shows
// it.
TEST_F(CertificateRecipients, ACertificateIsFoundWhateverTheLetterCaseOfItsName)
{
    fs::rename(certs / "bob@example.org.public", certs / "Bob@Example.org.PUBLIC");
    auto mail = openMail({{"plan.pdf", "the plan"}}, {"bob@example.org"});
    chooseCertificateMode();
    machine.transcript().clear();
    click(kSplit);
    EXPECT_TRUE(boxes().empty()) << texts().front();
    ASSERT_EQ(mail->attachments->Count(), 1);
    std::istringstream in(mail->attachments->items()[0]->content());
    std::ostringstream out;
    EXPECT_EQ(SealboxOpen(in, out, bob), SealboxResult::Ok);
    EXPECT_EQ(out.str(), "the plan");
}

// Certificate mode uses each certificate once, and only a sound one: a recipient named twice, or the user among the
// recipients, gets one stanza; a certificate that copies another's issuer and serial with another key (both are
// public, and a stanza names its holder by them), or one that expired, stops the protection with the files named and
// why, and nothing is protected.
TEST_F(CertificateRecipients, EachCertificateOnceAndOnlySoundOnes)
{
    const auto holderOf = [&](const std::string& address) {
        TECCCertificate certificate;
        EXPECT_TRUE(certificate.FromFile(getCertFileName(address, true)));
        return certificate.Content();
    };
    const auto writeCertificate = [&](const std::string& address, const TECCCertificateContent& content) {
        ASSERT_TRUE(TECCCertificate::CreateFrom(content).ToFile(getCertFileName(address, true)));
    };
    // Mallory's key under Ann's issuer and serial, signed by Mallory's key; Eve's expired on 2017-04-11.
    const TECCCertificateSecret mallory = TECCCertificateSecret::CreateNew(nullptr, "mallory@example.org", 0, 0, true);
    TECCCertificateContent copy = mallory.Content();
    copy.Signed.Serial = copy.Signed.AuthoritySerial = holderOf("ann@example.org").Signed.Serial;
    copy.Signed.Issuer = copy.Signed.AuthorityIssuer = holderOf("ann@example.org").Signed.Issuer;
    writeCertificate("mallory@example.org", mkw::test::Resigned(copy, mallory.PrivateKey()));
    writeCertificate("eve@example.org",
                     TECCCertificateSecret::CreateNew(nullptr, "eve@example.org", 100, 42736, true).Content());
    const std::string folder = certFolder().string();

    struct Case {
        const char* what;
        std::vector<std::string> to;
        std::string error; // empty: protected
    };
    const Case cases[] = {
        {"Bob twice and the user", {"bob@example.org", "ann@example.org", "bob@example.org"}, ""},
        {"a copy of the user's names",
         {"mallory@example.org"},
         "ERROR: These PUBLIC keys cannot be used, so no attachment is encrypted:\rmallory@example.org.public and "
         "ann@example.org.public - they name the same certificate (issuer and serial) with different keys\r(remove "
         "them from the following folder and ask their holders for their Markwarden PUBLIC key:\r" +
             folder + ")"},
        {"an expired one",
         {"bob@example.org", "eve@example.org"},
         "ERROR: These PUBLIC keys cannot be used, so no attachment is encrypted:\reve@example.org.public - it "
         "expired on 2017-04-11\r(remove them from the following folder and ask their holders for their Markwarden "
         "PUBLIC key:\r" +
             folder + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mail = openMail({{"plan.pdf", "the plan"}}, c.to);
        chooseCertificateMode();
        machine.transcript().clear();
        click(kSplit);
        if (!c.error.empty()) {
            EXPECT_EQ(texts(), std::vector<std::string>{c.error});
            EXPECT_EQ(listOf(*mail), (Attachments{{"plan.pdf", "the plan"}}));
            EXPECT_FALSE(control(kSplit).Pressed);
        } else {
            EXPECT_TRUE(boxes().empty()) << texts().front();
            SealboxHeader header;
            ASSERT_EQ(headerOf(mail->attachments->items()[0]->content(), header), SealboxResult::Ok);
            EXPECT_EQ(header.Stanzas.size(), 2u);
            // The sender restores with the own key file.
            type(kKeyPassword);
            click(kSplit);
            EXPECT_EQ(listOf(*mail), (Attachments{{"plan.pdf", "the plan"}}));
        }
        outlook.closeInspector(inspector);
    }
}

// A private key file cut short is named damaged when attachments encrypted for the user are restored, once, without
// asking for its password; the attachments stay as they are.
TEST_F(CertificateRecipients, RestoringTellsADamagedKeyFile)
{
    TECCCertificate ann;
    ASSERT_TRUE(ann.FromFile(getCertFileName("ann@example.org", true)));
    std::istringstream in("for ann");
    std::ostringstream out;
    SealboxProtectWithCertificates(in, out, "a.txt", "", {ann});
    const fs::path keyFile = certs / "ann@example.org.private";
    const std::string whole = sim::readFileBytes(keyFile);
    writeFile(keyFile, whole.substr(0, whole.size() - 7));
    const Attachments copies{{"a.txt.mwx", out.str()}, {"b.txt.mwx", out.str()}};
    auto mail = openMail(copies);
    click(kDecrypt);
    EXPECT_TRUE(machine.transcript().entries("input-box").empty());
    EXPECT_EQ(texts(), std::vector<std::string>{"The Private Key of your Certificate is damaged, the attachments "
                                                "encrypted for your certificate stay as they are:\r" +
                                                keyFile.string() +
                                                "\r(copy an intact Private Key back in the folder, or ask the "
                                                "senders to encrypt them again)"});
    EXPECT_EQ(listOf(*mail), copies);
}

// Someone who holds no stanza of an envelope is told so without being asked for the key's password.
TEST_F(CertificateRecipients, NotAHolderIsNotAskedForThePassword)
{
    const TECCCertificateSecret carol = correspondent("carol@example.org");
    std::istringstream in("for carol");
    std::ostringstream out;
    SealboxProtectWithCertificates(in, out, "carol.txt", "", {TECCCertificate::CreateFrom(carol.Content())});
    auto mail = openMail({{"carol.txt.mwx", out.str()}});
    click(kDecrypt);
    EXPECT_TRUE(machine.transcript().entries("input-box").empty());
    EXPECT_EQ(texts(), (std::vector<std::string>{"ERROR: The attachment carol.txt.mwx was not encrypted for your "
                                                 "certificate; it stays as it is.\r(ask the sender to encrypt it with "
                                                 "your PUBLIC key)"}));
    EXPECT_EQ(listOf(*mail), (Attachments{{"carol.txt.mwx", out.str()}}));
}

} // namespace

} // namespace mkw::addin::test
