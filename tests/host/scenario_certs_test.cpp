#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"
#include "host_process.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace {

using namespace mkw::host;
using mkw::test::HostEnvironment;
using mkw::test::HostProcess;
namespace fs = std::filesystem;

using ScenarioCerts = HostTest;

// The user's own certificate made in a profile, as the user makes it from the Seal Box menu.
std::string generateCertificate(const std::string& address, const std::string& password)
{
    return "answer message OK\nanswer message OK\nanswer input " + address + "\nanswer input \"" + password +
           "\"\nanswer input \"" + password + "\"\nanswer message OK\nclick \"Generate my Certificate\"\n";
}

std::filesystem::path certificateFolder(mkw::sim::Machine& user)
{
    return *user.profile().folderPath(mkw::platform::CSIDL_APPDATA) / "mkw_certs";
}

// The user makes a certificate and attaches it to a mail, and saves a correspondent's certificate from a mail whose
// attachments also hold one whose name would leave the certificate folder and the user's own under another name.
TEST_F(ScenarioCerts, GenerateAttachAndSaveCertificates)
{
    mkw::sim::Machine bob;
    {
        mkw::sim::ScopedSystem installed{bob};
        ScenarioRunner(bob, library)
            .run(parseScenario(kOutlookStarted + generateCertificate("bob@example.org", "bob's password") + "quit\n"));
        ASSERT_EQ(failed(bob), "");
    }
    mkw::sim::ScopedSystem reinstalled{machine};
    const auto appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    const std::string ownPublic = (certificateFolder(machine) / "ann@example.org.public").string();
    const std::string bobsPublic = (certificateFolder(bob) / "bob@example.org.public").string();
    ScenarioRunner runner(machine, library);
    const int failures =
        runner.run(parseScenario(kOutlookStarted + generateCertificate("ann@example.org", "a long password") + R"SC(
expect message "Path:)SC" + (appData / "mkw_certs" / "ann@example.org").string() +
                                 R"SC("
new-mail "With my key"
click "Attach my Public Key"
attachments
new-mail "From Bob"
attach ")SC" + bobsPublic + R"SC(" bob@example.org.public
attach ")SC" + ownPublic + R"SC(" ../escaped.public
attach ")SC" + ownPublic + R"SC(" carol@example.org.public
attach ")SC" + ownPublic + R"SC(" notes.txt
answer message OK
answer message OK
click "Safe a Public Key (from attachment)"
expect messages 5
expect message "INFORMATION: 1 public certificates saved"
attachments
quit
)SC"));
    EXPECT_EQ(failures, 0) << failed(machine);
    const auto boxes = machine.transcript().entries("message-box");
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[3].field("text"),
              "WARNING - These public certificates are not saved:\r../escaped.public - its name holds a folder part\r"
              "carol@example.org.public - it was made for ann@example.org, not for carol@example.org\r(ask their "
              "senders for their Markwarden PUBLIC key)");
    const auto listed = machine.transcript().entries("attachment");
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0].field("file"), "ann@example.org.public");
    EXPECT_EQ(listed[0].field("display"), "ann@example.org");
    EXPECT_EQ(listed[2].field("file"), "../escaped.public");
    EXPECT_EQ(mkw::test::readFile(certificateFolder(machine) / "bob@example.org.public"),
              mkw::test::readFile(bobsPublic));
    EXPECT_FALSE(std::filesystem::exists(appData / "escaped.public"));
    EXPECT_FALSE(std::filesystem::exists(certificateFolder(machine) / "carol@example.org.public"));
    for (const auto& box : machine.transcript().entries("input-box"))
        EXPECT_EQ(box.field("answer").find("password"), std::string::npos);
}

// The mail host killed with SIGKILL before each rename of a replacement of the user's key pair (the new private and
// public files to their pending names, then each to its own), and not at all: the next start leaves the old pair or
// the new one, whole, and Test My Certificate opens it with its own password; no file of the replacement is left.
TEST(CertificateKilledHost, AReplacedKeyPairIsTheOldOneOrTheNewOneWhole)
{
    constexpr int kRenames = 4;
    const std::string& start = kOutlookStarted;
    const std::string replace = "answer message Yes\nanswer message OK\nanswer input ann@example.org\n"
                                "answer input \"new password 2\"\nanswer input \"new password 2\"\nanswer message OK\n"
                                "click \"Generate my Certificate\"\nquit\n";
    for (int at = 1; at <= kRenames + 1; ++at) {
        const bool killed = at <= kRenames;
        SCOPED_TRACE(killed ? "killed before rename " + std::to_string(at) : "not killed");
        mkw::test::TempFolder run;
        const fs::path profile = run / "profile";
        fs::create_directory(profile);
        const auto host = [&](const std::string& name, const std::string& scenario, const HostEnvironment& env = {}) {
            return std::make_unique<HostProcess>(run.write(name + ".scenario", start + scenario), profile,
                                                 run / (name + ".out"), RLIM_INFINITY, env);
        };
        ASSERT_EQ(host("first", generateCertificate("ann@example.org", "old password 1") + "quit\n")->finish(), 0)
            << mkw::test::readFile(run / "first.out");

        const fs::path gate = run / "gate";
        ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
        auto replacing = host("replace", replace,
                              {{"LD_PRELOAD", MKW_RENAME_GATE},
                               {"MKW_HOLD_RENAME_FIFO", gate.string()},
                               {"MKW_HOLD_RENAME_NAME", "ann@example.org"},
                               {"MKW_HOLD_RENAME_AT", std::to_string(at)}});
        if (killed) {
            ASSERT_TRUE(replacing->waitsAt(gate)) << mkw::test::readFile(run / "replace.out");
            replacing->stop(SIGKILL);
        } else {
            ASSERT_EQ(replacing->finish(), 0) << mkw::test::readFile(run / "replace.out");
        }

        // Before the second rename the new pair is not committed; from it on, it is the user's.
        const std::string password = at <= 2 ? "old password 1" : "new password 2";
        const auto next =
            host("next", "answer input \"" + password +
                             "\"\nanswer message OK\nclick \"Test My Certificate\"\n"
                             "expect message \"Congratlation your Certificate (ann@example.org) and Key are "
                             "matching and work properly\"\nquit\n");
        EXPECT_EQ(next->finish(), 0) << mkw::test::readFile(run / "next.out");
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(profile / "AppData" / "Roaming" / "mkw_certs"))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"ann@example.org.private", "ann@example.org.public"}));
    }
}

// Generate Certificate asks again until it gets an address and a password, so a scenario that does not answer it
// would never end: the first dialog without a scripted answer ends the run with status 1 and is named. The compose
// tab's Certificate mode reaches the same dialogs. The program is killed should it take a minute, which a correct
// build never comes near.
TEST(ScenarioCertsProgram, ADialogWithoutAScriptedAnswerEndsTheRunAndIsNamed)
{
    mkw::test::TempFolder folder;
    const std::string address = "no scripted answer for the input box \"Generate Certificate for you\": Enter your "
                                "complete SMTP address (example: firstname.lastname@example.org)";
    const std::string password = "no scripted answer for the input box \"Generate Certificate for you\": Enter your "
                                 "certificate password (with minimum 10 characters) DONT FORGET THE PASSWORD IT "
                                 "CANNOT BE RECOVERED";
    const struct {
        const char* what;
        const char* commands; // after the mail host's start; the unanswered dialog comes on the last line
        const char* line;
        std::string problem;
    } cases[] = {
        {"no address", "answer message OK\nanswer message OK\nclick \"Generate My Certificate\"", "5", address},
        {"no password",
         "answer message OK\nanswer message OK\nanswer input ann@example.org\nclick \"Generate My "
         "Certificate\"",
         "6", password},
        {"certificate mode", "new-mail Protected\nanswer message OK\nanswer message OK\nclick Certificate", "6",
         address},
        {"no answer at all", "click \"Generate My Certificate\"", "3",
         "no scripted answer for the message box \"Information\": You have not yet created a Digital Certificate "
         "(Public/Private Key-Pair to encrypt attachments. (the certificate will be created now)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto scenario = folder / "unanswered.scenario";
        mkw::test::writeFile(scenario, std::string("register\nstart outlook\n") + c.commands + "\necho never\n");
        const auto [status, output, errors] = runHostProgram("run " + mkw::test::quoted(scenario), folder.path(), true);
        EXPECT_EQ(status, 1);
        EXPECT_NE(errors.find(scenario.string() + ": line " + c.line + ": " + c.problem), std::string::npos) << errors;
        EXPECT_NE(output.find("scenario-stopped line=" + std::string(c.line)), std::string::npos) << output;
        EXPECT_EQ(output.find("never"), std::string::npos);
    }
}

} // namespace
