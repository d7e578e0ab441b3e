/*
 * Drives the mail host through scenario scripts and then checks what it recorded. Each test builds
 * a script and plays it with a ScenarioRunner on the fixture's machine and library, often after
 * the shared kOutlookStarted start-up. The runner returns the number of failures. The test then
 * reads transcript entries ("item", "item-property", "item-header", "message-box",
 * "expect-failed") or parses the last sent file with python3 through pythonReads. Several tests
 * compare the compact marking a received mail's header carries with the spaced form the add-in
 * writes.
 */
#include "../sim/mail_test_support.hpp"
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

#include <stdexcept>

namespace {

using namespace mkw::host;

using OutlookScenario = HostTest;

TEST_F(OutlookScenario, MarksNewMailsAndCarriesTheAnsweredMailsMarkingOver)
{
    ScenarioRunner runner(machine, library);
    // The compact form is the one the received mail's header is given in the script, and the form
    // it must still have when its headers are shown at the end.
    const std::string confidential = R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":["DEU"],"app":"email"})";
    // The answer keeps the answered mail's marking as the dialog writes it.
    const std::string composed =
        R"({"type": "Normal",   "x-class": "CONFIDENTIAL",   "x-rel":   ["DEU"],  "app": "email"})";
    // Inside a quoted script argument a doubled quote stands for one quote, so the received header
    // holds exactly the confidential text. The first show item records the new mail after the 1100
    // ms wait, the second the reply.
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
    // Zero failures also means the final "expect messages 0" held: no message box opened.
    EXPECT_EQ(failures, 0);
    auto items = machine.transcript().entries("item");
    // One entry per "show item": the new mail, then the reply.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].field("subject"), "[INTERNAL] Figures");
    EXPECT_TRUE(items[0].field("body").starts_with("Classification: INTERNAL(INTERN)\r\nDear all"))
        << items[0].field("body");
    EXPECT_EQ(items[1].field("subject"), "[CONFIDENTIAL] RE: Budget");
    auto properties = machine.transcript().entries("item-property");
    // The script's only "show item-properties" runs while the reply is open, so these properties
    // are the reply's.
    EXPECT_EQ(lastField(properties, "X-MarkwardenLastMark", "value"), composed);
    EXPECT_EQ(lastField(properties, "X-MarkwardenCurrentMark", "value"), composed);
    EXPECT_EQ(lastField(properties, "markwardenEmailHandled", "value"), "yes");
    // The reply counts as handled by the add-in but not as printed.
    EXPECT_EQ(lastField(properties, "markwardenEmailHandled", "printed"), "no");
    auto headers = machine.transcript().entries("item-header");
    // The received mail's header is left exactly as it arrived, in the compact form.
    EXPECT_EQ(lastField(headers, "X-Markwarden-Marking", "value"), confidential);
}

// The same, with a SECRET and a PUBLIC mail received.
const std::string kSecretAndPublicReceived = kOutlookStarted + R"(
received-mail "Secret1" "The plan." X-Markwarden-Marking "{""type"":""Normal"",""x-class"":""SECRET"",""x-rel"":[],""app"":""email""}"
received-mail "Pub1" "The menu." X-Markwarden-Marking "{""type"":""Normal"",""x-class"":""PUBLIC"",""x-rel"":[],""app"":""email""}"
)";

// The spaced form in which the sent reply's header is expected.
const std::string kSecret = R"({"type": "Normal",   "x-class": "SECRET",   "x-rel":   [],  "app": "email"})";

// A reply to the SECRET mail leaves SECRET, whatever the user selected meanwhile, whatever other window opened
// meanwhile and whenever: the scenario's last send is that reply's, and python3 reads what left.
TEST_F(OutlookScenario, AReplyToASecretMailLeavesSecret)
{
    // Each case's steps are appended to kSecretAndPublicReceived, and the same send tail follows
    // them.
    struct Case {
        const char* what;
        const char* steps;
    };
    const Case cases[] = {
        {"another mail selected before the window is prepared", R"(
select "Secret1"
reply
advance 200ms
select "Pub1"
advance 2s
)"},
        {"a new mail opened after the reply, and the user tries Public on the reply", R"(
select "Secret1"
reply
advance 300ms
new-mail "M2" "x"
advance 5s
activate "[SECRET] RE: Secret1"
answer message Abort
click OutlookCompose.Markwarden.Classify.Menu.Slot1
expect message "Selected classification is lower than previous email classification."
)"},
        {"a new mail opened while the reply's preparation waits", R"(
select "Secret1"
reply
advance 420ms
select "Pub1"
new-mail "M3" "x"
advance 3s
activate "[SECRET] RE: Secret1"
)"},
    };
    // Every case gets its own runner on the fixture's machine. SCOPED_TRACE names the case in any
    // failure it reports.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioRunner runner(machine, library);
        const int failures = runner.run(parseScenario(kSecretAndPublicReceived + c.steps + R"(
expect subject "[SECRET] RE: Secret1"
to ann@example.org
send
expect result sent
quit
)"));
        EXPECT_EQ(failures, 0);
        // The script's only send is the reply's, so the last sent mail is that reply.
        const auto& sent = machine.mail().lastSent();
        ASSERT_TRUE(sent);
        const mkw::test::PeerMail mail = mkw::test::pythonReads(sent->file);
        EXPECT_EQ(mail.value("Subject"), "[SECRET] RE: Secret1");
        // The marking must be SECRET even where the user selected the PUBLIC mail or opened
        // another window before the reply was prepared.
        EXPECT_EQ(mail.value("X-Markwarden-Marking"), kSecret);
    }
}

TEST_F(OutlookScenario, AWindowFoundJustBeforeAnotherOpensIsPrepared)
{
    ScenarioRunner runner(machine, library);
    // The first window is found by the check timer at 1 s, and the second opens while its preparation waits.
    const int failures = runner.run(parseScenario(kOutlookStarted + R"(
new-mail A
to ann@example.org
advance 420ms
new-mail B
to ann@example.org
advance 3s
expect subject "[INTERNAL] B"
send
expect result sent
activate "[INTERNAL] A"
expect subject "[INTERNAL] A"
show item-properties
send
expect result sent
expect messages 0
)"));
    // The only "show item-properties" runs after A is activated, so the handled flag read here is
    // A's.
    EXPECT_EQ(failures, 0);
    const auto properties = machine.transcript().entries("item-property");
    EXPECT_EQ(lastField(properties, "markwardenEmailHandled", "value"), "yes");
}

// After a reload that renames the classification an open mail carries, the send says which one is gone and what to
// do, and the mail leaves once the user has classified it again.
TEST_F(OutlookScenario, ASendAfterAReloadThatRenamedTheMailsClassificationSaysSo)
{
    // The renamed configuration is written to a temporary folder that the registry then points at.
    mkw::test::TempFolder folder;
    std::string text = mkw::test::readFile(MKW_SOURCE_DIR "/examples/markwarden.json");
    // Three edits: the displayed name, the x-class value, and the same x-class inside an escaped
    // string. A text that no longer holds one of them makes find return npos, and replace then
    // throws std::out_of_range.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{R"("real": "SECRET",)", R"("real": "STRICTLY SECRET",)"},
          {R"("x-class": "SECRET",)", R"("x-class": "STRICT",)"},
          {R"(\"x-class\":\"SECRET\")", R"(\"x-class\":\"STRICT\")"}})
        text.replace(text.find(from), from.size(), to);
    const auto renamed = folder.write("renamed.json", text);
    // The configuration tool must sign the edited file before it is accepted; a failing signature
    // aborts the test with the tool's output.
    const auto signing = shell("'" MKW_CONFIG_TOOL "' sign '" + renamed.string() + "' 2>&1");
    if (signing.status != 0) throw std::runtime_error(signing.output);

    ScenarioRunner runner(machine, library);
    // The send is refused with one message box and the classification form is answered with the
    // renamed class. The second send then goes out, so the message count stays 1.
    const int failures = runner.run(parseScenario(kOutlookStarted + R"(
new-mail "Plans" "Dear all"
to ann@example.org
advance 1100ms
click OutlookCompose.Markwarden.Classify.Menu.Slot5
expect subject "[SECRET] Plans"
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" +
                                                  renamed.string() + R"("
click OutlookCompose.Admin.ReloadConfig
answer message OK
answer form RelForm select rgClassifications "STRICTLY SECRET" press btnInsert
send
expect result cancelled
expect messages 1
expect message "ERROR: The classification ""SECRET"" of the email is no longer in the configuration."
expect subject "[STRICTLY SECRET] "
expect body "Classification: STRICTLY SECRET"
send
expect result sent
expect messages 1
)"));
    EXPECT_EQ(failures, 0);
    const auto boxes = machine.transcript().entries("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].field("text"),
              "ERROR: The classification \"SECRET\" of the email is no longer in the configuration.\r(the "
              "classification dialogue opens now: classify the email again, afterwards please send again)");
    const auto& sent = machine.mail().lastSent();
    ASSERT_TRUE(sent);
    const mkw::test::PeerMail mail = mkw::test::pythonReads(sent->file);
    // The header carries the new x-class "STRICT" while the subject carries the displayed name
    // "STRICTLY SECRET".
    EXPECT_EQ(mail.value("X-Markwarden-Marking"),
              R"({"type": "Normal",   "x-class": "STRICT",   "x-rel":   [],  "app": "email"})");
    EXPECT_TRUE(mail.value("Subject").starts_with("[STRICTLY SECRET] ")) << mail.value("Subject");
}

// The floor a reply carries over stays when a reload renames its classification: the send names the classification
// that is gone, and a lower one chosen in its place is refused.
TEST_F(OutlookScenario, AReloadThatRenamesTheFloorsClassificationKeepsTheFloor)
{
    mkw::test::TempFolder folder;
    const auto renamed = nonAsciiConfiguration(folder);
    ScenarioRunner runner(machine, library);
    // PUBLIC is chosen first and refused against the reply's SECRET floor. GEHEIM – Ä is then
    // accepted, but its first send is still cancelled; only the next one leaves. Three message
    // boxes open in all.
    const int failures = runner.run(parseScenario(kSecretAndPublicReceived + R"(
select "Secret1"
reply
advance 1100ms
to ann@example.org
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" +
                                                  renamed.string() +
                                                  R"("
click OutlookCompose.Admin.ReloadConfig
answer message OK
answer form RelForm select rgClassifications "PUBLIC" press btnInsert
answer message Abort
send
expect result cancelled
expect message "ERROR: Selected classification is lower than previous email classification."
answer message OK
answer form RelForm select rgClassifications "GEHEIM – Ä" press btnInsert
send
expect result cancelled
send
expect result sent
expect messages 3
)"));
    // On failure, failed(machine) adds what went wrong to the output.
    EXPECT_EQ(failures, 0) << failed(machine);
    const auto& sent = machine.mail().lastSent();
    ASSERT_TRUE(sent);
    const mkw::test::PeerMail mail = mkw::test::pythonReads(sent->file);
    EXPECT_EQ(mail.value("X-Markwarden-Marking"),
              R"({"type": "Normal",   "x-class": "GEHEIM – Ä",   "x-rel":   [],  "app": "email"})");
    EXPECT_TRUE(mail.value("Subject").starts_with("[GEHEIM – Ä] ")) << mail.value("Subject");
}

TEST_F(OutlookScenario, TheExampleScenarioPlays)
{
    // Plays the shipped example through the host program in a shell. It checks the exit status and
    // that the printed item shows the INTERNAL subject.
    auto [code, output] = shell("'" MKW_HOST_PROGRAM "' run '" MKW_SOURCE_DIR "/examples/outlook.scenario' 2>&1");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("subject=\"[INTERNAL] Planning\""), std::string::npos) << output;
}

TEST_F(OutlookScenario, ExpectsTheSubjectAndBodyOfTheOpenItem)
{
    ScenarioRunner runner(machine, library);
    // "expect subject Figures" runs before any item is open, and "expect subject [SECRET]" runs
    // against the INTERNAL item. "expect body" after "start word" raises a scenario error instead
    // of an expectation failure.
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
    // Only two failures are expectation failures; the third is the scenario error checked last.
    auto failed = machine.transcript().entries("expect-failed");
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].field("actual"), "(no item is open)");
    EXPECT_EQ(failed[1].field("actual"), "[INTERNAL] Figures");
    // The held expectations are the INTERNAL subject and the two body checks.
    EXPECT_EQ(machine.transcript().entries("expect-held").size(), 3u);
    EXPECT_EQ(machine.transcript().entries("scenario-error")[0].field("message"), "expect body needs outlook");
}

} // namespace
