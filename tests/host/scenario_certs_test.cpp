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

} // namespace
