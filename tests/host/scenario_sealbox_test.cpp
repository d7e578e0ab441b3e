#include "../sim/mail_test_support.hpp"
#include "addin/pdf/pdf_test_support.hpp"
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"
#include "host_process.hpp"

#include "json/unique_name.hpp"
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace mkw::host;
namespace fs = std::filesystem;

using SealboxScenario = HostTest;
using mkw::test::HostProcess;

// Makes the user's own certificate in the profile, as the user does from the Seal Box menu.
std::string generateCertificate(const std::string& address)
{
    return R"(
answer message OK
answer message OK
answer input )" +
           address + R"(
answer input "a long password"
answer input "a long password"
answer message OK
click "Generate my Certificate"
)";
}

// The Seal Box's road in the mail host: Generic on two files, ".mwx" names, no mode, the PIN dialog, a file added to a
// protected mail, and the re-draw when another compose window is activated.
TEST_F(SealboxScenario, ModesAndButtons)
{
    mkw::test::TempFolder folder;
    const auto pdf = folder.write("a.pdf", std::string("%PDF-1.4 a\x00\xff", 12));
    const auto docx = folder.write("b.docx", std::string("PK\x03\x04 b", 7));
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
register
start outlook
new-mail "Two files"
attach ")" + pdf.string() + R"("
attach ")" + docx.string() + R"("
attach ")" + pdf.string() + R"(" x.mwx
attach ")" + pdf.string() + R"(" y.MWX
answer message OK
click OutlookCompose.Markwarden.SealBox
expect message "INFORMATION - No Encryption Mode Selected"
click Generic
click OutlookCompose.Markwarden.SealBox
expect attachment 1 x.mwx
expect attachment 2 y.MWX
expect attachment 3 a.pdf.mwx ")" + pdf.string() + R"("
expect attachment 4 b.docx.mwx ")" + docx.string() +
                                                  R"("
attach ")" + docx.string() + R"(" late.docx
expect attachment 5 late.docx.mwx ")" + docx.string() +
                                                  R"("
new-mail "Other"
advance 5ms
answer input 12345
answer message Yes
click PIN
click "PIN: *****"
answer input 1234
answer message Cancel
click PIN
activate "Two files"
advance 5ms
click OutlookCompose.Markwarden.SealBox
expect attachment 1 x
expect attachment 2 y
expect attachment 3 a.pdf ")" + pdf.string() + R"("
expect attachment 4 b.docx ")" + docx.string() + R"("
expect attachment 5 late.docx ")" + docx.string() +
                                                  R"("
quit
)"));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(failed(machine), "");
    // The PIN is typed masked; a short key cancelled leaves no mode.
    const auto inputs = machine.transcript().entries("input-box");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].field("answer"), "*****");
    EXPECT_EQ(inputs[1].field("answer"), "****");
}

// The whole road: Ann protects a report for Bob in Certificate mode and sends it; Bob's profile receives the message
// and Decrypt restores the exact bytes with his key; Carol, who is not a recipient, cannot open it.
TEST_F(SealboxScenario, CertificateModeFromSenderToRecipient)
{
    mkw::test::TempFolder folder;
    // A report marked INTERNAL, as the mail is: the send's check reads that marking from the envelope's header.
    const auto report = mkw::test::samplePdf(
        folder / "report.pdf",
        std::string(R"(X-Markwarden-Marking={"type": "Normal", "x-class": "INTERNAL", "x-rel": [], "app": "email"})") +
            "\n");
    const std::string& config = kOutlookStarted;
    auto certFolder = [](mkw::sim::Machine& user) {
        return *user.profile().folderPath(mkw::platform::CSIDL_APPDATA) / "mkw_certs";
    };

    mkw::sim::Machine bob;
    {
        mkw::sim::ScopedSystem installed{bob};
        ScenarioRunner(bob, library).run(parseScenario(config + generateCertificate("bob@example.org") + "quit\n"));
        ASSERT_EQ(failed(bob), "");
    }
    fs::path sent;
    {
        mkw::sim::ScopedSystem installed{machine};
        fs::create_directories(certFolder(machine));
        fs::copy_file(certFolder(bob) / "bob@example.org.public", certFolder(machine) / "bob@example.org.public");
        ScenarioRunner(machine, library).run(parseScenario(config + generateCertificate("ann@example.org") + R"(
sender ann@example.org
new-mail "Quarterly report" "Please find the report."
advance 1100ms
to bob@example.org
attach ")" + report.string() + R"("
answer message No
click Certificate
click OutlookCompose.Markwarden.SealBox
expect attachment 1 report.pdf.mwx
send
expect result sent
quit
)"));
        ASSERT_EQ(failed(machine), "");
        ASSERT_TRUE(machine.mail().lastSent());
        sent = machine.mail().lastSent()->file;
    }
    // The recipient opens the mail and decrypts with the answers the decryption needs.
    const auto receiveAndDecrypt = [&](const std::string& answers) {
        return R"(
receive ")" + sent.string() +
               R"("
open-mail "[INTERNAL] Quarterly report"
)" + answers + R"(click OutlookReadMail.Markwarden.SealBox.Menu.Decrypt
)";
    };
    {
        mkw::sim::ScopedSystem installed{bob};
        ScenarioRunner(bob, library)
            .run(parseScenario(config + receiveAndDecrypt("answer input \"a long password\"\n") + R"(
expect attachment last report.pdf ")" +
                               report.string() + R"("
quit
)"));
        EXPECT_EQ(failed(bob), "");
        for (const auto& box : bob.transcript().entries("message-box"))
            EXPECT_FALSE(box.field("text").starts_with("ERROR")) << box.field("text");
    }
    mkw::sim::Machine carol;
    {
        mkw::sim::ScopedSystem installed{carol};
        ScenarioRunner(carol, library)
            .run(parseScenario(config + generateCertificate("carol@example.org") +
                               receiveAndDecrypt("answer message Abort\n") + R"(
expect message "ERROR: The attachment report.pdf.mwx was not encrypted for your certificate; it stays as it is."
expect attachment 1 report.pdf.mwx
quit
)"));
        EXPECT_EQ(failed(carol), "");
    }
    mkw::sim::ScopedSystem reinstalled{machine};
}

// A PIN or Certificate mail whose protection fails inside the send (a recipient's certificate that cannot be read, a
// working folder that cannot be made) does not leave, whichever window is in front: the user is told why, and the
// mail stays in its window as it was.
TEST_F(SealboxScenario, AProtectionThatFailsAtSendStopsTheSend)
{
    mkw::test::TempFolder folder;
    const auto report = folder.write("report.txt", "the quarterly figures");
    ScenarioRunner(machine, library).run(parseScenario(kOutlookStarted + generateCertificate("ann@example.org")));
    ASSERT_EQ(failed(machine), "");
    mkw::test::writeFile(*machine.profile().folderPath(mkw::platform::CSIDL_APPDATA) / "mkw_certs" /
                             "bob@example.org.public",
                         "damaged in transit");
    struct Case {
        const char* what;
        const char* mode;    // the Seal Box mode chosen, with its answers
        const char* failure; // what makes the protection fail
        const char* mended;  // what undoes it
    };
    const Case cases[] = {
        // The certificate is named first, with the reason it cannot be used.
        {"a recipient's certificate cannot be read", "answer message No\nclick Certificate\n", "answer message Abort\n",
         ""},
        {"the working folder cannot be made", "answer input \"a long session key\"\nclick PIN\n",
         "folder unavailable appdata\n", "folder available appdata\n"},
    };
    for (const Case& c : cases) {
        for (const bool explorerInFront : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (explorerInFront ? ", explorer in front" : ", compose window in front"));
            ScenarioRunner runner(machine, library);
            const int failures = runner.run(parseScenario(kOutlookStarted + R"(
sender ann@example.org
new-mail "Figures" "x"
advance 1100ms
to bob@example.org
attach ")" + report.string() + "\"\n" + c.mode + c.failure +
                                                          (explorerInFront ? "activate-explorer\n" : "") + R"(
answer message Abort
send
expect result cancelled
expect message "so the email is not sent"
expect folder Outbox 0
expect attachment 1 report.txt ")" + report.string() + "\"\n" +
                                                          c.mended));
            EXPECT_EQ(failures, 0) << failed(machine);
            EXPECT_FALSE(machine.mail().lastSent());
        }
    }
}

// Whether any file of the profile holds this piece of the plain text.
bool profileHolds(const fs::path& profile, const std::string& piece)
{
    for (auto it = fs::recursive_directory_iterator(profile); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file() && mkw::test::readFile(it->path()).find(piece) != std::string::npos) return true;
    }
    return false;
}

// A host ended by SIGTERM in the middle of protecting or restoring a large attachment leaves its working copy with
// the plain bytes in the profile; the next run's first operation on the profile removes it, and with it every plain
// copy.
TEST(SealboxKilledHost, NoPlainCopyOutlivesTheNextOperation)
{
    mkw::test::TempFolder folder;
    const fs::path profile = folder / "profile";
    fs::create_directory(profile);
    const std::string plain = mkw::test::patternBytes(8 << 20);
    const std::string piece = plain.substr(3 << 20, 4096);
    const fs::path big = folder.write("big.bin", plain);
    const fs::path small = folder.write("small.txt", "small");
    const fs::path gate = folder / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const auto run = [&](const std::string& name, const std::string& scenario) {
        const fs::path file = folder.write(name + ".scenario", scenario);
        return std::make_unique<HostProcess>(file, profile, folder / (name + ".out"));
    };
    const std::string start = "register\nstart outlook\nnew-mail Big\nadvance 5ms\n";

    const auto quoted = [](const fs::path& file) { return "\"" + file.string() + "\""; };
    const std::string protectBig = "attach " + quoted(big) + "\nanswer input pin-of-the-big-file\nclick PIN\n";

    // Protection, ended once the attachment was saved for it.
    auto protect = run("protect", start + protectBig + "hold attachment-saves " + quoted(gate) +
                                      "\nclick OutlookCompose.Markwarden.SealBox\nquit\n");
    ASSERT_TRUE(protect->waitsAt(gate)) << mkw::test::readFile(folder / "protect.out");
    const int protectEnd = protect->stop();
    EXPECT_TRUE(WIFSIGNALED(protectEnd) && WTERMSIG(protectEnd) == SIGTERM);
    EXPECT_TRUE(profileHolds(profile, piece)) << "the host was ended with a plain copy in the profile";

    // Restoration, ended once the plain file was written to be attached.
    auto restore = run("restore", start + protectBig +
                                      "click OutlookCompose.Markwarden.SealBox\nexpect attachment 1 big.bin.mwx\n"
                                      "answer input pin-of-the-big-file\nhold attachment-adds " +
                                      quoted(gate) + "\nclick OutlookCompose.Markwarden.SealBox.Menu.Decrypt\nquit\n");
    ASSERT_TRUE(restore->waitsAt(gate)) << mkw::test::readFile(folder / "restore.out");
    restore->stop();
    EXPECT_TRUE(profileHolds(profile, piece)) << "the host was ended with a plain copy in the profile";

    // The next operation on the profile.
    auto next = run("next", start + "attach " + quoted(small) +
                                "\nclick Generic\nclick OutlookCompose.Markwarden.SealBox\n"
                                "expect attachment 1 small.txt.mwx\nquit\n");
    EXPECT_EQ(next->finish(), 0) << mkw::test::readFile(folder / "next.out");
    EXPECT_FALSE(profileHolds(profile, piece));
}

// What the program leaves only while it works: hidden names (temporary files, locks, the names earlier versions
// staged folders under) and working folders, anywhere in the profile, as paths in the profile.
std::vector<std::string> leftoversIn(const fs::path& profile)
{
    const std::string workingFolderPrefixes[] = {"op-", "Markwarden_TempData.", "MarkwardenTmp."};
    std::vector<std::string> found;
    for (auto it = fs::recursive_directory_iterator(profile); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        const bool working = std::any_of(
            std::begin(workingFolderPrefixes), std::end(workingFolderPrefixes), [&](const std::string& prefix) {
                return name.starts_with(prefix) && mkw::json::is_unique_part(name.substr(prefix.size()));
            });
        if (name.starts_with(".") || working) found.push_back(fs::relative(it->path(), profile).string());
    }
    return found;
}

// Hosts killed at points of a large protection, restoration and send: with SIGKILL where the host waits at a held
// step, and by the file size limit in the middle of writing the plain copy, the envelope and the message into the
// Outbox. Each leaves something behind; one more start of the mail host leaves no hidden, partial or working file
// anywhere in the profile, and no piece of the plain text.
TEST(SealboxKilledHost, NothingOutlivesTheNextStart)
{
    mkw::test::TempFolder folder;
    constexpr std::size_t kSize = 12u << 20;
    const std::string plain = mkw::test::patternBytes(kSize);
    const std::string piece = plain.substr(kSize / 2, 4096);
    const fs::path big = folder.write("big.bin", plain);
    const fs::path gate = folder / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const auto quoted = [](const fs::path& file) { return "\"" + file.string() + "\""; };
    const std::string protect = "register\nstart outlook\nnew-mail Big\nto ann@example.org\nadvance 5ms\nattach " +
                                quoted(big) + "\nanswer input pin-of-the-big-file\nclick PIN\n";
    const std::string seal = "click OutlookCompose.Markwarden.SealBox\nexpect attachment 1 big.bin.mwx\n";
    const std::string send = "activate-explorer\nsend\nquit\n";
    struct KillPoint {
        const char* what;
        std::string scenario;
        rlim_t fileSizeLimit; // or RLIM_INFINITY: SIGKILL at the held step
        const char* left;     // what the host leaves there
    };
    const KillPoint points[] = {
        {"protection, the plain copy saved", protect + "hold attachment-saves " + quoted(gate) + "\n" + seal + send,
         RLIM_INFINITY, "mkw_temp/op-"},
        {"restoration, the plain file written",
         protect + seal + "answer input pin-of-the-big-file\nhold attachment-adds " + quoted(gate) +
             "\nclick OutlookCompose.Markwarden.SealBox.Menu.Decrypt\nquit\n",
         RLIM_INFINITY, "mkw_temp/op-"},
        {"protection, while the plain copy is written", protect + seal + send, 64u << 10, "mkw_temp/op-"},
        {"protection, while the envelope is written", protect + seal + send, kSize + 512, "/.mkw-tmp-"},
        {"send, while the message is written into the Outbox", protect + seal + send, kSize + (64u << 10),
         "Outbox/.mkw-tmp-"},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.what);
        mkw::test::TempFolder run;
        const fs::path profile = run / "profile";
        fs::create_directory(profile);
        HostProcess killed(run.write("killed.scenario", point.scenario), profile, run / "killed.out",
                           point.fileSizeLimit);
        if (point.fileSizeLimit == RLIM_INFINITY) {
            ASSERT_TRUE(killed.waitsAt(gate)) << mkw::test::readFile(run / "killed.out");
            killed.stop(SIGKILL);
        } else {
            ASSERT_EQ(killed.finishSignal(), SIGXFSZ) << mkw::test::readFile(run / "killed.out");
        }
        const std::vector<std::string> left = leftoversIn(profile);
        EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](const std::string& path) {
            return path.find(point.left) != std::string::npos;
        })) << "the host was not ended where it was meant to be";

        HostProcess next(run.write("next.scenario", "register\nstart outlook\nquit\n"), profile, run / "next.out");
        EXPECT_EQ(next.finish(), 0) << mkw::test::readFile(run / "next.out");
        EXPECT_EQ(leftoversIn(profile), std::vector<std::string>{});
        EXPECT_FALSE(profileHolds(profile, piece));
    }
}

// The entries under a folder, without following a link: each one's kind and mode, and a file's content or a link's
// target.
std::map<std::string, std::string> treeOf(const fs::path& folder)
{
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const fs::file_status status = it->symlink_status();
        std::string entry = std::to_string(static_cast<int>(status.type())) + " " +
                            std::to_string(static_cast<unsigned>(status.permissions()));
        if (fs::is_symlink(status))
            entry += " -> " + fs::read_symlink(it->path()).string();
        else if (fs::is_regular_file(status))
            entry += " " + mkw::test::readFile(it->path());
        tree[fs::relative(it->path(), folder).string()] = entry;
    }
    return tree;
}

// Symbolic links pointing outside the profile in the places of the add-in's folders for working files and of its
// working and temporary names: start-up, a marking, the send's checks and the Seal Box's PIN mode never follow them,
// nothing outside changes (no file, no mode), and the Seal Box says why it cannot work.
TEST_F(SealboxScenario, SymbolicLinksInPlaceOfWorkingFoldersAreNeverFollowed)
{
    mkw::test::TempFolder outside;
    // Working folders as a killed operation leaves them, of the current form and of the earlier one.
    const std::string leftNames[] = {"op-" + mkw::json::unique_part(), "op-Kill3d"};
    for (const char* target : {"temp", "copies", "marking"}) {
        for (const std::string& left : leftNames) {
            fs::create_directories(outside / target / left);
            mkw::test::writeFile(outside / target / left / ".lock", "");
            mkw::test::writeFile(outside / target / left / "copy.docx", "classified");
        }
        fs::permissions(outside / target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
    }
    const fs::path secret = outside.write("secret.txt", "not the program's");
    const fs::path appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    const std::string unique = mkw::json::unique_part();
    const std::pair<const char*, std::string> links[] = {
        {"temp", "mkw_temp"},
        {"copies", "Markwarden_TempData." + unique},
        {"copies", "Markwarden_TempData.L1nk3d"},
        {"copies", ".Markwarden_TempData.L1nk3d"},
        {"marking", "MarkwardenTmp." + unique},
        {"marking", "MarkwardenTmp.L1nk3d"},
    };
    for (const auto& [target, link] : links)
        fs::create_directory_symlink(outside / target, appData / link);
    for (const std::string& link : {".mkw-tmp-" + unique, std::string(".mkw-tmp-L1nk3d")})
        fs::create_symlink(secret, appData / link);
    const auto before = treeOf(outside.path());

    ScenarioRunner runner(machine, library);
    runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start outlook
advance 600ms
new-mail "Links" "Text"
to ann@example.org
advance 1100ms
click OutlookCompose.Markwarden.Classify.Menu.Slot3
attach ")" MKW_SOURCE_DIR R"(/tests/data/attachments/lo_plain.docx"
answer message Abort
send
expect result cancelled
answer message OK
click PIN
expect message "the folder for working files is a symbolic link, which the add-in never follows"
quit
)"));
    EXPECT_EQ(failed(machine), "");
    EXPECT_EQ(treeOf(outside.path()), before);
    for (const auto& [target, link] : links)
        EXPECT_TRUE(fs::is_symlink(appData / link)) << link;
    for (const std::string& link : {".mkw-tmp-" + unique, std::string(".mkw-tmp-L1nk3d")})
        EXPECT_TRUE(fs::is_symlink(appData / link)) << link;
}

} // namespace
