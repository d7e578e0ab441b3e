#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

#include <filesystem>

namespace {

using namespace mkw::host;

using ScenarioCerts = HostTest;

// The user makes a certificate, attaches it to a mail, and saves a correspondent's certificate from a mail whose
// attachments include one whose name would leave the certificate folder.
TEST_F(ScenarioCerts, GenerateAttachAndSaveCertificates)
{
    const auto appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    const std::string ownPublic = (appData / "mkw_certs" / "ann@example.org.public").string();
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"SC(
register
start outlook
answer message Abort
answer message OK
advance 1s
answer message OK
answer message OK
answer input ann@example.org
answer input "a long password"
answer message OK
click "Generate my Certificate"
expect message "Path:)SC" + (appData / "mkw_certs" / "ann@example.org").string() +
                                                  R"SC("
new-mail "With my key"
click "Attach my Public Key"
attachments
new-mail "From Bob"
attach ")SC" + ownPublic + R"SC(" bob@example.org.public
attach ")SC" + ownPublic + R"SC(" ../escaped.public
attach ")SC" + ownPublic + R"SC(" notes.txt
answer message OK
click "Safe a Public Key (from attachment)"
expect message "INFORMATION: 1 public certificates saved"
attachments
quit
)SC"));
    EXPECT_EQ(failures, 0);
    const auto listed = machine.transcript().entries("attachment");
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].field("file"), "ann@example.org.public");
    EXPECT_EQ(listed[0].field("display"), "ann@example.org");
    EXPECT_EQ(listed[2].field("file"), "../escaped.public");
    EXPECT_TRUE(std::filesystem::exists(appData / "mkw_certs" / "bob@example.org.public"));
    EXPECT_FALSE(std::filesystem::exists(appData / "escaped.public"));
    for (const auto& box : machine.transcript().entries("input-box"))
        EXPECT_EQ(box.field("answer").find("password"), std::string::npos);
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
