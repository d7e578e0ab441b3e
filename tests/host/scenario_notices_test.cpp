// What the add-in tells the user and the administrator, as a scenario sees it: the balloon's text, the log file's
// lines in the transcript, and expectations on both.

#include "host/scenario.hpp"
#include "host/scenario_notices.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"
#include "support/test_files.hpp"

namespace {

using namespace mkw::host;

using ScenarioNotices = HostTest;

TEST_F(ScenarioNotices, TheLogsNewLinesShowAfterEachCommandAndBalloonAndLogCanBeExpected)
{
    ScenarioRunner runner(machine, library);
    int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string "missing.json"
register
start outlook
expect balloon anything
expect log anything
answer message Abort
answer message OK
advance 600ms
expect balloon "3) ERROR - NO CONFIGURATION FILE AVAILABLE"
expect balloon "1) WARNING - PRIMARY CONFIG FILE NOT REACHABLE - missing.json"
expect log "PRIMARY CONFIG FILE NOT REACHABLE - missing.json"
expect log "SOMETHING NEVER LOGGED"
quit
)"));
    // The two expectations before the start-up, and the text never logged.
    EXPECT_EQ(failures, 3);
    auto failed = machine.transcript().entries("expect-failed");
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[0].field("actual"), "(no balloon was shown)");
    EXPECT_EQ(failed[1].field("actual"), "(no log)");
    EXPECT_NE(failed[2].field("actual").find(" - ERROR - NO CONFIGURATION FILE AVAILABLE\r\n"), std::string::npos);

    // The log's lines follow the command that wrote them, each once, without the line end.
    std::vector<std::string> kinds;
    std::vector<std::string> logged;
    for (const auto& entry : machine.transcript().entries()) {
        if (entry.kind == "command" || entry.kind == "log") kinds.push_back(entry.kind);
        if (entry.kind == "log") logged.push_back(entry.field("line"));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"command", "command", "command", "command", "command", "command",
                                               "command", "command", "log", "log", "log", "command", "command",
                                               "command", "command", "command"}));
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find(" - WARNING - PRIMARY CONFIG FILE NOT REACHABLE - missing.json"), std::string::npos);
    EXPECT_TRUE(logged[2].ends_with(" - ERROR - NO CONFIGURATION FILE AVAILABLE")) << logged[2];
}

TEST(LogTail, GivesCompleteNewLinesOnceAndStartsAgainWithANewFile)
{
    mkw::test::TempFolder folder;
    const auto file = folder.write("Markwarden.log", "old\r\n");
    LogTail tail(file);
    EXPECT_TRUE(tail.newLines().empty()); // lines before the tail are not new
    mkw::test::writeFile(file, "old\r\nfirst\r\nsec");
    EXPECT_EQ(tail.newLines(), std::vector<std::string>{"first"});
    mkw::test::writeFile(file, "old\r\nfirst\r\nsecond\r\nthird\n");
    EXPECT_EQ(tail.newLines(), (std::vector<std::string>{"second", "third"}));
    EXPECT_TRUE(tail.newLines().empty());
    mkw::test::writeFile(file, "new\r\n"); // shorter: a new file
    EXPECT_EQ(tail.newLines(), std::vector<std::string>{"new"});
    std::filesystem::remove(file);
    EXPECT_TRUE(tail.newLines().empty());
}

} // namespace
