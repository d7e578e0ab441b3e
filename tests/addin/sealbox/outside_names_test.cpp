// A name from outside (an attachment's name from a compose mail or from a received message) is only ever the name of
// an attachment: protecting, releasing, Decrypt and sending in each mode write nothing anywhere but in the add-in's
// working folders, whatever the name, and every attachment keeps the name the user knows.
#include "addin/sealbox/sealbox_names.hpp"
#include "addin/send/send_fixture.hpp"
#include "sealbox_fixture.hpp"
#include "sim/outlook_message_items.hpp"
#include "support/file_tree.hpp"

#include "json/unicode.hpp"
#include <algorithm>
#include <functional>

namespace {

using namespace mkw;
namespace fs = std::filesystem;
using addin::test::kCertificate;
using addin::test::kDecrypt;
using addin::test::kGeneric;
using addin::test::kKeyPassword;
using addin::test::kPinItem;
using addin::test::kReadDecrypt;
using addin::test::kSplit;
using platform::DialogButton;
using sim::ScriptedAnswer;
using Attachments = std::vector<std::pair<std::string, std::string>>;

enum class Mode { generic, pin, certificate };

const char* modeName(Mode mode)
{
    switch (mode) {
    case Mode::generic:
        return "Generic";
    case Mode::pin:
        return "Pin";
    case Mode::certificate:
        break;
    }
    return "Certificate";
}

void PrintTo(Mode mode, std::ostream* out)
{
    *out << modeName(mode);
}

const std::string kPin = "the mail's PIN";
const std::string kOwnAddress = "ann@example.org";
const std::string kLater = "later.txt";

struct OutsideName {
    const char* what;
    std::string name;
    bool recordable; // an envelope can keep it
};

// No copy is made of an attachment without a name, in any mode: nothing would name the file it is restored as.
bool protectable(const OutsideName& n, bool recorded)
{
    return !n.name.empty() && (!recorded || n.recordable);
}

// The names tried, each an attachment's plain name: its protected copy carries it with ".mwx". The absolute ones
// point into a folder outside the profile, and the concrete ones at files the user holds.
std::vector<OutsideName> outsideNames(const fs::path& outside)
{
    return {
        {"parent", "../x", false},
        {"parent, backslash", "..\\x", false},
        {"absolute", (outside / "x").string(), false},
        {"sub-folder", "a/b", false},
        {"drive", "C:\\x", false},
        {"dot", ".", false},
        {"dot dot", "..", false},
        {"empty", "", false},
        {"NUL", std::string("n\0l.txt", 7), false},
        {"control character", "c\x01l.txt", true},
        {"longer than a file name", std::string(300, 'n') + ".txt", true},
        {"longer than an envelope keeps", std::string(1100, 'n'), false},
        {"not UTF-8", "bad\xFF.txt", false},
        {"colon", "x:y.txt", false},
        {"folder", "dir/x.txt", false},
        {"the user's file", "../../../victim.txt", false},
        {"the user's private key", "../../../mkw_certs/ann@example.org.private", false},
        {"a file outside", (outside / "notes.txt").string(), false},
    };
}

class OutsideNames : public SendTest, public ::testing::WithParamInterface<Mode> {
protected:
    OutsideNames()
    {
        const fs::path certs = appData() / "mkw_certs";
        fs::create_directories(certs);
        EXPECT_TRUE(ECCCreateKeyFiles((certs / "").string(), kOwnAddress, kKeyPassword));
        mkw::test::writeFile(appData() / "MarkwardenUserData.json", "{\"ECC\":{\"myCert\":\"" + kOwnAddress + "\"}}");
        g().myECCCert.myECCCertName = kOwnAddress;
        EXPECT_TRUE(own.FromFile(addin::getCertFileName(kOwnAddress, true)));
        // Bob's pair is made elsewhere; his public certificate is held.
        EXPECT_TRUE(ECCCreateKeyFiles((outside.path() / "").string(), "bob@example.org", kKeyPassword));
        fs::copy_file(outside / "bob@example.org.public", certs / "bob@example.org.public");
        // Files the names point at.
        mkw::test::writeFile(appData() / "victim.txt", "the user's file");
        mkw::test::writeFile(outside / "x", "a file outside");
        mkw::test::writeFile(outside / "notes.txt", "the user's notes");
    }

    void click(const std::string& id)
    {
        auto* control = module.findRibbonControl(id);
        ASSERT_NE(control, nullptr) << id;
        module.ribbonAction({id}, !control->Pressed);
    }
    void type(const std::string& text) { machine.user().expect(ScriptedAnswer::input(text)); }
    void answer(DialogButton button) { machine.user().expect(ScriptedAnswer::press(button)); }
    // The key the mode's restoration asks for.
    void typeKey()
    {
        if (GetParam() != Mode::generic) type(GetParam() == Mode::pin ? kPin : kKeyPassword);
    }

    // A compose window on a marked mail to Bob with these attachments, the buttons drawn for it.
    std::shared_ptr<SimItem> mailWith(const Attachments& attachments)
    {
        auto mail = markedMail("INTERNAL");
        mail->to.push_back({"", "bob@example.org"});
        for (const auto& [name, content] : attachments)
            mail->attachments->attach(name, content);
        machine.loop().advance(5);
        return mail;
    }
    // Chooses the mode for the active mail (Generic: automatic protection, for a send).
    void chooseMode(bool forSend)
    {
        switch (GetParam()) {
        case Mode::generic:
            if (forSend)
                g().config.automaticallyEncryptAllAttachments = true;
            else
                click(kGeneric);
            break;
        case Mode::pin:
            type(kPin);
            click(kPinItem);
            break;
        case Mode::certificate:
            answer(DialogButton::No); // keep the certificate there is
            click(kCertificate);
            break;
        }
    }
    // The protected copy of a plain file in the mode, as a sender's add-in makes it.
    std::string protectedCopy(const std::string& plain)
    {
        std::istringstream in(plain);
        std::ostringstream out;
        if (GetParam() == Mode::pin) SealboxProtectWithPin(in, out, "report.txt", "", kPin, {10, 1, 1});
        if (GetParam() == Mode::certificate) SealboxProtectWithCertificates(in, out, "report.txt", "", {own});
        return GetParam() == Mode::generic ? plain : out.str();
    }
    bool recorded() const { return GetParam() != Mode::generic; }

    // Runs the step and finds nothing changed in the profile but in the add-in's working folders, and nothing in the
    // folder outside it; a change ends the test (a file of the user's gone, the next steps would only add noise).
    void runChangingNothingOutside(const std::function<void()>& step)
    {
        const auto profile = [&] {
            return mkw::test::fileTree(machine.profile().root(),
                                       [](const std::string& path) { return path == "AppData/Roaming/mkw_temp"; });
        };
        const mkw::test::FileTree profileBefore = profile();
        const mkw::test::FileTree outsideBefore = mkw::test::fileTree(outside.path());
        step();
        ASSERT_EQ(mkw::test::changedPaths(profileBefore, profile()), std::vector<std::string>{});
        ASSERT_EQ(mkw::test::changedPaths(outsideBefore, mkw::test::fileTree(outside.path())),
                  std::vector<std::string>{});
    }

    static Attachments listOf(const SimItem& mail)
    {
        Attachments list;
        for (const auto& attachment : mail.attachments->items())
            list.emplace_back(attachment->FileName(), attachment->content());
        return list;
    }
    static Attachments sorted(Attachments list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> shown;
        for (const auto& box : boxes())
            shown.push_back(box.field("text"));
        return shown;
    }

    mkw::test::TempFolder outside;
    TECCCertificate own;
};

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// A message that names attachments shows each readably: well-formed UTF-8, no control character but its line ends.
void expectReadable(const std::string& text)
{
    EXPECT_TRUE(json::is_valid_utf8(text));
    EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](unsigned char c) {
        return (c < 0x20 && c != '\r') || c == 0x7F;
    })) << text;
}

// Protecting keeps every attachment's name with ".mwx" added. A name an envelope cannot keep leaves that attachment as
// it is while the others are protected, and the one error box names each readably with the reason. Releasing the
// button (where every attachment was protected) or Decrypt gives every attachment back under its own name.
TEST_P(OutsideNames, ProtectAndReleaseKeepTheName)
{
    const std::vector<OutsideName> names = outsideNames(outside.path());
    Attachments plain;
    std::vector<std::string> refused;
    for (const OutsideName& n : names) {
        plain.emplace_back(n.name, std::string("the content of ") + n.what);
        if (!protectable(n, recorded())) refused.push_back(n.name);
    }
    plain.emplace_back(kLater, "the later file");
    const auto isRefused = [&](const std::string& name) {
        return std::find(refused.begin(), refused.end(), name) != refused.end();
    };
    Attachments expected;
    for (const auto& attachment : plain)
        if (isRefused(attachment.first)) expected.push_back(attachment);
    for (const auto& [name, content] : plain)
        if (!isRefused(name)) expected.emplace_back(name + ".mwx", content);

    auto mail = mailWith(plain);
    chooseMode(false);
    machine.transcript().clear();
    ASSERT_NO_FATAL_FAILURE(runChangingNothingOutside([&] { click(kSplit); }));
    const Attachments after = listOf(*mail);
    ASSERT_EQ(after.size(), expected.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].first, expected[i].first) << i;
        if (!recorded() || !addin::hasSealboxExtension(after[i].first)) {
            EXPECT_EQ(after[i].second, expected[i].second) << i;
            continue;
        }
        SealboxHeader header;
        std::istringstream in(after[i].second);
        ASSERT_EQ(SealboxReadHeader(in, header), SealboxResult::Ok) << i;
        EXPECT_EQ(header.FileName + ".mwx", after[i].first) << i;
    }
    if (refused.empty()) {
        EXPECT_EQ(texts(), std::vector<std::string>{});
    } else {
        ASSERT_EQ(texts().size(), 1u);
        const std::string text = texts()[0];
        EXPECT_TRUE(text.starts_with("ERROR: These attachments cannot be encrypted, they stay as they are:\r")) << text;
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')), refused.size() + 1) << text;
        EXPECT_EQ(countOf(text, " - its name cannot be kept in an encrypted copy"), recorded() ? refused.size() - 1 : 0)
            << text;
        EXPECT_EQ(countOf(text, "\r - it has no name, which its copy would need to be restored under"), 1u) << text;
        for (const std::string& shown :
             {std::string("\rbad\\xff.txt - "), std::string("\rn\\x00l.txt - "),
              std::string("\r../../../victim.txt - "), "\r" + std::string(197, 'n') + "... - "})
            if (recorded()) {
                EXPECT_NE(text.find(shown), std::string::npos) << shown;
            }
        expectReadable(text);
    }

    // Also where some stay as they are, the button is pressed: releasing it restores what was protected.
    ASSERT_TRUE(module.findRibbonControl(kSplit)->Pressed);
    typeKey();
    ASSERT_NO_FATAL_FAILURE(runChangingNothingOutside([&] { click(kSplit); }));
    EXPECT_EQ(sorted(listOf(*mail)), sorted(plain));
    EXPECT_EQ(texts().size(), 1u);
    outlook.closeInspector(outlook.inspectors().back());

    // The names an envelope keeps, protected and released.
    Attachments kept;
    for (const OutsideName& n : names)
        if (n.recordable) kept.emplace_back(n.name, std::string("the content of ") + n.what);
    auto other = mailWith(kept);
    chooseMode(false);
    ASSERT_NO_FATAL_FAILURE(runChangingNothingOutside([&] { click(kSplit); }));
    ASSERT_TRUE(module.findRibbonControl(kSplit)->Pressed);
    ASSERT_EQ(other->attachments->Count(), static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(listOf(*other)[i].first, kept[i].first + ".mwx");
    typeKey();
    ASSERT_NO_FATAL_FAILURE(runChangingNothingOutside([&] { click(kSplit); }));
    EXPECT_EQ(listOf(*other), kept);
}

// Decrypt restores a protected copy under its name without ".mwx", whatever that is, on a mail being composed and on a
// received message opened for reading.
TEST_P(OutsideNames, DecryptKeepsTheName)
{
    for (const bool received : {false, true}) {
        for (const OutsideName& n : outsideNames(outside.path())) {
            SCOPED_TRACE(std::string(n.what) + (received ? ", received" : ", composed"));
            const Attachments plain = {{n.name, "the attachment's content"}, {kLater, "the later file"}};
            Attachments copies;
            for (const auto& [name, content] : plain)
                copies.emplace_back(name + ".mwx", protectedCopy(content));
            std::shared_ptr<SimItem> mail;
            if (received) {
                sim::mail::ReadMail message;
                message.subject = "Names";
                for (const auto& [name, content] : copies)
                    message.attachments.push_back({name, content});
                mail = sim::outlook::receivedItem(std::move(message));
                outlook.openInspector(mail, sim::outlook::Application::Mode::read);
            } else {
                mail = mailWith(copies);
            }
            machine.transcript().clear();
            // A copy named just ".mwx" names no file: it stays, and the user is told why.
            const bool nameless = n.name.empty();
            if (nameless) answer(DialogButton::Abort);
            typeKey();
            ASSERT_NO_FATAL_FAILURE(runChangingNothingOutside([&] { click(received ? kReadDecrypt : kDecrypt); }));
            if (nameless) {
                EXPECT_EQ(listOf(*mail), (Attachments{copies[0], plain[1]}));
                EXPECT_EQ(texts(), std::vector<std::string>{"ERROR: The attachment .mwx has no name without \".mwx\", "
                                                            "it cannot be decrypted; it stays as it is.\r(ask the "
                                                            "sender to send it under its name)"});
            } else {
                EXPECT_EQ(listOf(*mail), plain);
                EXPECT_TRUE(texts().empty()) << texts().front();
            }
            outlook.closeInspector(outlook.inspectors().back());
        }
    }
}

// A send protects in the mail's mode and leaves with every attachment under its name with ".mwx" added. A name an
// envelope cannot keep stops a PIN or Certificate mail with one message that names each such attachment readably and
// says why; the other attachments were protected. A Generic mail leaves, its attachment without a name unprotected,
// which the user is told. (A dot or two is a name like any other, no banned file type.)
TEST_P(OutsideNames, SendKeepsTheName)
{
    const auto send = [&](const std::vector<OutsideName>& names) {
        Attachments plain;
        for (const OutsideName& n : names)
            plain.emplace_back(n.name, std::string("the content of ") + n.what);
        plain.emplace_back(kLater, "the later file");
        auto mail = mailWith(plain);
        chooseMode(true);
        machine.transcript().clear();
        bool sent = false;
        runChangingNothingOutside([&] { sent = outlook.send(mail); });
        if (!sent) outlook.closeInspector(outlook.inspectors().back());
        return std::make_pair(sent, listOf(*mail));
    };
    std::vector<OutsideName> kept;
    const std::vector<OutsideName> names = outsideNames(outside.path());
    for (const OutsideName& n : names)
        if (n.recordable) kept.push_back(n);

    const auto [sent, after] = send(names);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(sent, !recorded());
    ASSERT_EQ(after.size(), names.size() + 1);
    std::size_t refused = 0;
    for (const OutsideName& n : names) {
        const bool protectedToo = protectable(n, recorded());
        refused += protectedToo ? 0 : 1;
        const std::string expectedName = n.name + (protectedToo ? ".mwx" : "");
        EXPECT_EQ(std::count_if(after.begin(), after.end(), [&](const auto& a) { return a.first == expectedName; }), 1)
            << n.what;
    }
    EXPECT_EQ(after.back().first, kLater + ".mwx");
    ASSERT_EQ(texts().size(), 1u) << "the send says it once";
    const std::string text = texts()[0];
    expectReadable(text);
    EXPECT_NE(text.find("\r - it has no name, which its copy would need to be restored under"), std::string::npos)
        << text;
    if (!recorded()) {
        EXPECT_TRUE(text.starts_with("ERROR: These attachments cannot be encrypted, they stay as they are:\r")) << text;
        return;
    }
    EXPECT_TRUE(text.starts_with("ERROR: The attachments of this email are to be encrypted in the Sealbox mode "))
        << text;
    EXPECT_EQ(countOf(text, " - its name cannot be kept in an encrypted copy"), refused - 1) << text;
    EXPECT_NE(text.find("\rdir/x.txt - "), std::string::npos) << text;

    const auto [keptSent, keptAfter] = send(kept);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(keptSent);
    ASSERT_EQ(keptAfter.size(), kept.size() + 1);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(keptAfter[i].first, kept[i].name + ".mwx");
}

INSTANTIATE_TEST_SUITE_P(EachMode, OutsideNames, ::testing::Values(Mode::generic, Mode::pin, Mode::certificate),
                         [](const ::testing::TestParamInfo<Mode>& mode) { return modeName(mode.param); });

} // namespace
