/*
 * Tests the scenario text parser and the runner that plays parsed commands against the fixture's
 * simulated machine. parseScenario turns text into commands, each holding its words and the source
 * line it came from. ScenarioRunner runs those commands in order and returns how many failed. What
 * each command did is then read from the machine's transcript, whose entries are grouped by kind:
 * expect-held, expect-failed, scenario-error, item and ribbon-click.
 */
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

namespace {

using namespace mkw::host;
using mkw::platform::RootKey;

TEST(ScenarioParser, SplitsWordsWithQuotesCommentsAndPlainBackslashes)
{
    // The text mixes many cases. A comment-only line and a blank line give no command. A doubled
    // quote inside quotes stands for one quote. Backslashes stay as they are, an empty quoted word
    // is kept, and the line ends in CRLF. Spaces lead and repeat, a comment follows a command, and
    // a # inside quotes is plain text.
    auto commands =
        parseScenario("# a comment\n"
                      "\n"
                      "registry set HKCU \"Software\\Microsoft\\New Key\" \"say \"\"hi\"\"\" string \"\"\r\n"
                      "   advance   500ms   # half a second\n"
                      "echo \"# not a comment\"");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 3u);
    EXPECT_EQ(commands[0].words, (std::vector<std::string>{"registry", "set", "HKCU", "Software\\Microsoft\\New Key",
                                                           "say \"hi\"", "string", ""}));
    EXPECT_EQ(commands[1].line, 4u);
    EXPECT_EQ(commands[1].words, (std::vector<std::string>{"advance", "500ms"}));
    EXPECT_EQ(commands[2].words, (std::vector<std::string>{"echo", "# not a comment"}));
}

// Editors that save UTF-8 with its mark put it before the first command, which reads as the command without it.
TEST(ScenarioParser, SkipsAUtf8MarkBeforeTheFirstCommand)
{
    const auto commands = parseScenario("\xEF\xBB\xBF"
                                        "echo hello\r\n\xEF\xBB\xBF"
                                        "echo again\r\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 1u);
    EXPECT_EQ(commands[0].words, (std::vector<std::string>{"echo", "hello"}));
    // A mark after the first line is not skipped, so it stays glued to the front of the first
    // word.
    EXPECT_EQ(commands[1].words, (std::vector<std::string>{"\xEF\xBB\xBF"
                                                           "echo",
                                                           "again"})); // only the first
}

TEST(ScenarioParser, RejectsUnterminatedQuotesAndControlCharacters)
{
    // Each text fails in its own way: a quote still open at the end, a tab inside a quoted word,
    // and a 0x01 byte outside quotes.
    for (const char* text : {"echo \"open", "echo\n\"a\tb\"", "echo a\x01"}) {
        EXPECT_THROW(parseScenario(text), ScenarioError) << text;
    }
    try {
        parseScenario("echo ok\necho \"open");
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.line(), 2u);
        EXPECT_STREQ(e.what(), "line 2: unterminated quote");
    }
}

using ScenarioRun = HostTest;

TEST_F(ScenarioRun, PlaysHostsEventsAnswersAndExpectations)
{
    ScenarioRunner runner(machine, library);
    // The ConfigFile path is built by splicing MKW_SOURCE_DIR between two raw-string pieces.
    int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
registry create HKCU "Software\Microsoft\Office\15.0\Outlook\Message"
register
start word
advance 1s
expect registry HKCU "Software\Microsoft\Office\15.0\Outlook\Message" disablereadingpanecompose 1
expect absent HKCU "Software\Microsoft\Office\16.0\Outlook\Message"
new-document Doc1
answer file "%DOCUMENTS%/Doc1"
save
expect result saved
expect messages 0
quit
start outlook
new-mail "Hello" "Body text"
to bob@example.org
answer message OK
answer form RelForm close
send
expect result cancelled
expect message "ERROR: The email is not yet classified."
show item
quit
unregister
expect absent HKLM "Software\Microsoft\Office\Word\Addins\Markwarden.Markwarden_class"
)"));
    // Zero failures means every expectation held, every answer was taken by a dialog, and no
    // command errored.
    EXPECT_EQ(failures, 0);
    auto items = machine.transcript().entries("item");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].field("subject"), "Hello");
    // The scenario has seven expect commands, and each one leaves one expect-held entry.
    EXPECT_EQ(machine.transcript().entries("expect-held").size(), 7u);
}

TEST_F(ScenarioRun, CountsFailedExpectationsAndUnusedAnswersAndStopsAtABadCommand)
{
    ScenarioRunner runner(machine, library);
    int failures = runner.run(parseScenario(R"(
expect registry HKLM "SOFTWARE\MARK_WARDEN" ConfigFile "c:\config.json"
answer message OK
start nothing
echo never reached
)"));
    // The expectation, the command that could not run, and the answer nobody asked for.
    EXPECT_EQ(failures, 3);
    auto failed = machine.transcript().entries("expect-failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].field("actual"), "(no key)");
    auto errors = machine.transcript().entries("scenario-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("line"), "4");
    EXPECT_EQ(errors[0].field("message"), "not a host: nothing (outlook, word, excel or powerpoint)");
    EXPECT_TRUE(machine.transcript().entries("note").empty());
}

TEST_F(ScenarioRun, ClicksRibbonControlsOnlyWhenTheyExist)
{
    ScenarioRunner runner(machine, library);
    // The quoted name with a space matches no control, so it gives the single failure and its
    // error.
    EXPECT_EQ(runner.run(parseScenario("register\nstart excel\nclick rtMarkwardenExcel\nclick \"No Such\"\n")), 1);
    EXPECT_EQ(machine.transcript().entries("ribbon-click").size(), 1u);
    EXPECT_EQ(machine.transcript().entries("scenario-error")[0].field("message"), "no usable ribbon control No Such");
}

TEST_F(ScenarioRun, RefusesNumbersOutOfRangeAndKeysWindowsWouldRefuse)
{
    // This builds a key path a million levels deep ("k\k\..."), far past the 512-level limit.
    std::string deep = "k";
    for (int i = 1; i < 1'000'000; ++i)
        deep += "\\k";
    // Each line must give exactly one failure, and an error message that starts with the text
    // paired with it; rfind(message, 0) == 0 tests for that prefix. The cases mark boundaries:
    // 2^64-1 seconds parses but is too long, while 2^64 does not parse at all. 3155760000001 ms is
    // one over the limit. A DWORD runs up to 4294967295. Slide 4294967297, which is 2^32+1, is not
    // wrapped to slide 1.
    const std::pair<std::string, std::string> refused[] = {
        {"advance 18446744073709551615s", "the duration is too long: 18446744073709551615s"},
        {"advance 18446744073709551616", "not a duration: 18446744073709551616"},
        {"advance 3155760000001ms", "the duration is too long: 3155760000001ms"},
        {"registry set HKCU Software\\A N dword 99999999999", "not a DWORD: 99999999999 (0 to 4294967295)"},
        {"registry set HKCU Software\\A N dword 4294967296", "not a DWORD: 4294967296 (0 to 4294967295)"},
        {"registry set HKCU Software\\A N dword -1", "not a DWORD: -1"},
        {"expect messages +0", "not a count: +0"},
        {"expect messages 18446744073709551616", "not a count: 18446744073709551616"},
        {"start powerpoint\nnew-document Deck\nselect-slides +1", "not a slide number: +1"},
        {"start powerpoint\nnew-document Deck\nselect-slides \" 1\"", "not a slide number:  1"},
        {"start powerpoint\nnew-document Deck\nselect-slides 4294967297", "no slide 4294967297 in the presentation"},
        {"start outlook\nnew-mail Hello Body\nexpect attachment first a.txt", "not an attachment index: first"},
        {"registry create HKCU " + deep, "a registry key lies more than 512 levels deep"},
        {"registry create HKCU " + std::string(256, 'n'), "a registry key name has more than 255 characters"},
    };
    for (const auto& [line, message] : refused) {
        SCOPED_TRACE(line.substr(0, 60));
        // The machine is shared across the cases, so its transcript is cleared and a fresh runner
        // is built for each line.
        machine.transcript().clear();
        ScenarioRunner runner(machine, library);
        EXPECT_EQ(runner.run(parseScenario(line)), 1);
        auto errors = machine.transcript().entries("scenario-error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].field("message").rfind(message, 0), 0u) << errors[0].field("message");
    }
    // None of the refused commands moved the clock or created a key.
    EXPECT_EQ(machine.virtualClock().tickMilliseconds(), 0u);
    EXPECT_FALSE(machine.registry().keyExists(RootKey::CurrentUser, "Software\\A"));

    // The largest values that fit are taken.
    ScenarioRunner runner(machine, library);
    // The largest DWORD is stored and compares equal by value. The clock ends at exactly
    // 3155760000000 ms, the limit, while the run reports one failure.
    EXPECT_EQ(runner.run(parseScenario("registry set HKCU Software\\A N dword 4294967295\n"
                                       "expect registry HKCU Software\\A N 4294967295\n"
                                       "advance 3155759999999ms\nadvance 1\nadvance 1ms\n")),
              1);
    EXPECT_EQ(machine.virtualClock().tickMilliseconds(), 3155760000000u);
    EXPECT_EQ(machine.transcript().entries("expect-held").size(), 1u);
}

// A number is compared as a number, never as text, and never narrowed so that it wraps onto another one.
TEST_F(ScenarioRun, NumbersCompareByValueWithoutWrapping)
{
    // Two files are attached so that the mail has attachments 1 and 2.
    mkw::test::TempFolder folder;
    const auto first = folder.write("first.txt", "1");
    const auto second = folder.write("second.txt", "2");
    ScenarioRunner runner(machine, library);
    // "00" counts as zero messages and "002" as index 2, both by value. 4294967298 is 2^32+2, so
    // it would land on index 2 if narrowed to 32 bits, but it must find nothing.
    const int failures = runner.run(parseScenario(R"(expect messages 00
start outlook
new-mail Numbers
attach ")" + first.string() + R"("
attach ")" + second.string() + R"("
expect attachment 4294967298 second.txt
expect attachment 18446744073709551615 second.txt
expect attachment 002 second.txt
)"));
    EXPECT_EQ(failures, 2);
    const auto held = machine.transcript().entries("expect-held");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].field("line"), "1");
    EXPECT_EQ(held[1].field("line"), "8");
    const auto failed = machine.transcript().entries("expect-failed");
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].field("actual"), "(no attachment 4294967298)");
    EXPECT_EQ(failed[1].field("actual"), "(no attachment 18446744073709551615)");
}

} // namespace
