#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

namespace {

using namespace mkw::host;

using OutlookScenario = HostTest;

TEST_F(OutlookScenario, MarksNewMailsAndCarriesTheAnsweredMailsMarkingOver)
{
    ScenarioRunner runner(machine, library);
    const std::string confidential = R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":["DEU"],"app":"email"})";
    // The answer keeps the answered mail's marking as the dialog writes it.
    const std::string composed =
        R"({"type": "Normal",   "x-class": "CONFIDENTIAL",   "x-rel":   ["DEU"],  "app": "email"})";
    int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start outlook
advance 600ms
new-mail "Figures" "Dear all"
advance 1100ms
show item
received-mail "Budget" "The budget." X-Markwarden-Marking "{""type"":""Normal"",""x-class"":""CONFIDENTIAL"",""x-rel"":[""DEU""],""app"":""email""}"
select Budget
reply
advance 1100ms
show item
show item-properties
open-mail Budget
show headers
expect messages 0
)"));
    EXPECT_EQ(failures, 0);
    auto items = machine.transcript().entries("item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].field("subject"), "[INTERNAL] Figures");
    EXPECT_TRUE(items[0].field("body").starts_with("Classification: INTERNAL(INTERN)\r\nDear all"))
        << items[0].field("body");
    EXPECT_EQ(items[1].field("subject"), "[CONFIDENTIAL] RE: Budget");
    auto properties = machine.transcript().entries("item-property");
    EXPECT_EQ(lastField(properties, "X-MarkwardenLastMark", "value"), composed);
    EXPECT_EQ(lastField(properties, "X-MarkwardenCurrentMark", "value"), composed);
    EXPECT_EQ(lastField(properties, "markwardenEmailHandled", "value"), "yes");
    EXPECT_EQ(lastField(properties, "markwardenEmailHandled", "printed"), "no");
    auto headers = machine.transcript().entries("item-header");
    EXPECT_EQ(lastField(headers, "X-Markwarden-Marking", "value"), confidential);
}

TEST_F(OutlookScenario, TheExampleScenarioPlays)
{
    auto [code, output] = shell("'" MKW_HOST_PROGRAM "' run '" MKW_SOURCE_DIR "/examples/outlook.scenario' 2>&1");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("subject=\"[INTERNAL] Planning\""), std::string::npos) << output;
}

TEST_F(OutlookScenario, ExpectsTheSubjectAndBodyOfTheOpenItem)
{
    ScenarioRunner runner(machine, library);
    int failures = runner.run(parseScenario(R"sc(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")sc" MKW_SOURCE_DIR R"sc(/examples/markwarden.json"
register
start outlook
expect subject Figures
advance 600ms
new-mail "Figures" "Dear all"
advance 1100ms
expect subject "[INTERNAL] Figures"
expect body "Classification: INTERNAL(INTERN)"
expect body "Dear all"
expect subject "[SECRET]"
quit
start word
expect body anything
)sc"));
    // No item open yet, the subject it does not have, and the command the word processor cannot run.
    EXPECT_EQ(failures, 3);
    auto failed = machine.transcript().entries("expect-failed");
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].field("actual"), "(no item is open)");
    EXPECT_EQ(failed[1].field("actual"), "[INTERNAL] Figures");
    EXPECT_EQ(machine.transcript().entries("expect-held").size(), 3u);
    EXPECT_EQ(machine.transcript().entries("scenario-error")[0].field("message"), "expect body needs outlook");
}

} // namespace
