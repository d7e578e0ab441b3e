/*
 * Tests the markwarden-host command line in two ways: in-process through runHostCommand with
 * string streams, and as the built program through shell or runHostProgram. Each test checks the
 * exit status, standard output and standard error. The status rules checked here are 0 for success
 * and 1 for failed expectations or a library that cannot be loaded. Status 2 covers wrong use,
 * damaged profiles, inputs that cannot be read and output that cannot be written. Most tests write
 * scenario files into a TemporaryFolder and play them, and some use bash or python3 helpers to
 * make pipes, a silent server or signals.
 */
#include "host/cli.hpp"
#include "host/program_files.hpp"
#include "host_fixture.hpp"
#include "sim/file_registry.hpp"
#include "sim/mail_reader.hpp"
#include "sim/profile.hpp"

#include <csignal>
#include <sstream>
#include <sys/stat.h>

namespace {

using mkw::host::runHostCommand;
using mkw::sim::TemporaryFolder;

// Runs the command in this process, collecting both streams in string streams, so no process, file
// descriptor or signal is involved; tests that need those go through shell or runHostProgram
// instead.
ProgramOutcome run(std::vector<std::string> arguments)
{
    std::ostringstream out, err;
    int code = runHostCommand(arguments, out, err);
    return {code, out.str(), err.str()};
}

TEST(HostCommandLine, RegisterThenUnregisterLeavesTheRegistryFileAsItWas)
{
    TemporaryFolder folder;
    // The profile is given a key of its own before registering, so the final byte comparison also
    // shows that unregister keeps keys it did not add.
    const std::string profile = (folder.path() / "profile").string();
    mkw::sim::Profile(profile)
        .registry()
        .openKey(mkw::platform::RootKey::CurrentUser, "Software\\Existing", true)
        ->writeString("Kept", "yes");
    const auto file = folder.path() / "profile" / "registry.txt";
    // The snapshot is taken after seeding, so both later equality checks compare against a
    // registry that still holds Software\Existing with Kept.
    const std::string before = mkw::sim::readFileBytes(file);

    ProgramOutcome registered = run({"register", MKW_ADDIN_LIBRARY, "--profile", profile});
    ASSERT_EQ(registered.code, 0) << registered.err;
    const std::string after = mkw::sim::readFileBytes(file);
    EXPECT_NE(after.find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\PowerPoint\\Addins\\Markwarden."
                         "Markwarden_class]"),
              std::string::npos);
    EXPECT_NE(after.find("\"ThreadingModel\"=\"Apartment\""), std::string::npos);

    // Unregistering must put the file back byte for byte, not just remove the add-in key.
    ProgramOutcome unregistered = run({"unregister", MKW_ADDIN_LIBRARY, "--profile", profile});
    ASSERT_EQ(unregistered.code, 0) << unregistered.err;
    EXPECT_EQ(mkw::sim::readFileBytes(file), before);

    // The program does the same.
    const std::string program = MKW_HOST_PROGRAM;
    // MKW_ADDIN_LIBRARY is a string literal joined to its neighbouring literals at compile time,
    // while program and profile are joined at run time; every path is single-quoted for the shell.
    EXPECT_EQ(shell("'" + program + "' register '" MKW_ADDIN_LIBRARY "' --profile '" + profile + "'").status, 0);
    EXPECT_EQ(shell("'" + program + "' unregister '" MKW_ADDIN_LIBRARY "' --profile '" + profile + "'").status, 0);
    EXPECT_EQ(mkw::sim::readFileBytes(file), before);
}

TEST(HostCommandLine, RefusesWrongUse)
{
    // Every case must end with status 2, print nothing on standard output, and point to --help on
    // standard error. The cases include no subcommand, a missing value or scenario, an unknown
    // option or subcommand, an extra argument, --profile given twice and an option the subcommand
    // does not take.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"register", MKW_ADDIN_LIBRARY},
                                               {"run"},
                                               {"demo", "extra"},
                                               {"run", "x", "--profile"},
                                               {"run", "x", "--verbose"},
                                               {"launch"},
                                               {"demo", "--profile", "x"},
                                               {"--profile", "a", "run", "x", "--profile", "b"},
                                               {"register", "--json", MKW_ADDIN_LIBRARY, "--profile", "x"},
                                               // An empty name names no folder (the current one would stand in).
                                               {"run", "x", "--profile", ""},
                                               {"register", MKW_ADDIN_LIBRARY, "--profile", ""},
                                               {"--profile", "", "unregister", MKW_ADDIN_LIBRARY}}) {
        ProgramOutcome result = run(arguments);
        EXPECT_EQ(result.code, 2);
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_NE(result.err.find("Run with --help for more information."), std::string::npos) << result.err;
    }
    TemporaryFolder folder;
    // A library path that does not exist is not wrong use but a failure to load: status 1, not 2.
    ProgramOutcome missing =
        run({"register", (folder.path() / "none.so").string(), "--profile", folder.path().string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot load"), std::string::npos);
}

// A transcript or help text that cannot be written (a full disk) is a file that cannot be written: status 2.
TEST(HostCommandLine, OutputThatCannotBeWrittenIsStatusTwo)
{
    // Every write to /dev/full fails with "No space left on device", which the expected message
    // quotes.
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    TemporaryFolder folder;
    const auto scenario = folder.path() / "echo.scenario";
    mkw::sim::writeFileAtomically(scenario, "echo hello\n");
    for (const std::string& arguments :
         {std::string("demo"), "run '" + scenario.string() + "'", std::string("--help"), std::string("--version")}) {
        SCOPED_TRACE(arguments);
        // The redirections apply left to right: standard error first joins the captured pipe, then
        // standard output moves to /dev/full, so only the error message is captured.
        const auto [code, output] = shell("'" MKW_HOST_PROGRAM "' " + arguments + " 2>&1 >/dev/full");
        EXPECT_EQ(code, 2);
        // With the reason, however early the write failed (the help and the version are flushed as they are printed).
        EXPECT_TRUE(output.starts_with("markwarden-host: cannot write the output: No space left on device\n"))
            << output;
    }
}

// Editors save UTF-8 with a mark before the first line: such a scenario plays as written.
TEST(HostCommandLine, AScenarioSavedWithAUtf8MarkPlays)
{
    TemporaryFolder folder;
    const auto scenario = folder.path() / "marked.scenario";
    // The literal is split so that the hex escape ends at the mark; written as one literal, the
    // "e" and "c" of "echo" are hex digits and would be read into the last escape. The lines also
    // end in CRLF.
    mkw::sim::writeFileAtomically(scenario, "\xEF\xBB\xBF"
                                            "echo hello\r\nexpect messages 0\r\n");
    const ProgramOutcome result = runHostProgram("run '" + scenario.string() + "'", folder.path());
    // Status 0 means "expect messages 0" held, so the mark and the CRLF endings did not turn into
    // a stray command or message.
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("hello"), std::string::npos) << result.out;
}

TEST(HostCommandLine, TheDemoRegistersStartsTheMailHostAndShowsTheStartUp)
{
    auto [code, output] = shell("'" MKW_HOST_PROGRAM "' demo");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("registered server=libmarkwarden.so"), std::string::npos) << output;
    EXPECT_NE(output.find("addin-loaded name=Markwarden_class"), std::string::npos) << output;
    EXPECT_NE(output.find("registry-value name=disablereadingpanecompose kind=dword value=1"), std::string::npos);
    // No expect-failed entry means every expectation in the demo scenario held.
    EXPECT_EQ(output.find("expect-failed"), std::string::npos) << output;
    EXPECT_NE(output.find("host-quit host=Outlook"), std::string::npos);
}

TEST(HostCommandLine, JsonTranscriptLinesAreJsonObjects)
{
    TemporaryFolder folder;
    const auto lines = folder.path() / "demo.jsonl";
    // Only standard output goes to the file, so each line checked below is a transcript entry and
    // not a diagnostic.
    auto [code, output] = shell("'" MKW_HOST_PROGRAM "' demo --json > '" + lines.string() + "'");
    ASSERT_EQ(code, 0);
    // python3 reads every line as JSON and checks each has a time and a kind.
    auto [checked, report] = shell("/usr/bin/python3 -c \"import json,sys\n"
                                   "n=0\n"
                                   "for line in open(sys.argv[1]):\n"
                                   "    e=json.loads(line); assert isinstance(e['t'],int) and e['kind']; n+=1\n"
                                   "print(n)\" '" +
                                   lines.string() + "'");
    EXPECT_EQ(checked, 0) << report;
    // More than ten checked lines, so an empty or truncated transcript cannot pass just because it
    // has no line that fails.
    EXPECT_GT(std::stoi(report), 10);
}

TEST(HostCommandLine, ADamagedProfileEndsInAMessageAndStatusTwo)
{
    TemporaryFolder folder;
    const auto scenario = folder.path() / "echo.scenario";
    mkw::sim::writeFileAtomically(scenario, "echo hello\n");
    // Each case is a registry file that the profile cannot load: empty, a CRLF header, bytes that
    // are not registry text, an unknown escape and a DWORD with non-hex digits.
    const std::pair<const char*, std::string> damaged[] = {
        {"empty", ""},
        {"CRLF header", "MKW-REGISTRY 1\r\n"},
        {"garbage", "\x7f\x45LF\x02\x01\n"},
        {"bad escape", "MKW-REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"\\q\"\n"},
        {"bad DWORD", "MKW-REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:0000zz00\n"},
    };
    for (const auto& [what, registry] : damaged) {
        SCOPED_TRACE(what);
        // Each profile folder is named after its case, such as "bad DWORD"; the space is one
        // reason every path is single-quoted in the command.
        const auto profile = folder.path() / what;
        std::filesystem::create_directory(profile);
        mkw::sim::writeFileAtomically(profile / "registry.txt", registry);
        ProgramOutcome result =
            runHostProgram("run '" + scenario.string() + "' --profile '" + profile.string() + "'", folder.path());
        EXPECT_EQ(result.code, 2) << result.err;
        EXPECT_NE(result.err.find("cannot open the profile " + profile.string() + ": "), std::string::npos)
            << result.err;
        // The reason must name the line in the registry file, not just say that the profile could
        // not be opened.
        EXPECT_NE(result.err.find("registry file, line "), std::string::npos) << result.err;
    }
    // A profile that is a file.
    ProgramOutcome file =
        runHostProgram("run '" + scenario.string() + "' --profile '" + scenario.string() + "'", folder.path());
    EXPECT_EQ(file.code, 2) << file.err;
    EXPECT_NE(file.err.find("cannot open the profile " + scenario.string() + ": "), std::string::npos) << file.err;
    // register and unregister open the profile too.
    ProgramOutcome registered =
        runHostProgram("register '" MKW_ADDIN_LIBRARY "' --profile '" + scenario.string() + "'", folder.path());
    EXPECT_EQ(registered.code, 2) << registered.err;
    EXPECT_NE(registered.err.find("cannot open the profile "), std::string::npos) << registered.err;
}

// A device, a FIFO and a sparse gigabyte in place of a file the program reads: the scenario itself, a file a command
// reads, the profile's registry. Each ends the run at once with the reason and status 2; the child is killed should
// it take a minute, which a correct build never comes near. In place of the add-in library, each is refused too.
TEST(HostCommandLine, InputsThatAreNoFileOrTooLargeEndTheRunAtOnceWithStatusTwo)
{
    TemporaryFolder folder;
    const auto fifo = folder.path() / "fifo";
    // With no writer, opening a FIFO for reading blocks, which is why these runs are capped.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto sparse = folder.path() / "sparse";
    mkw::sim::writeFileAtomically(sparse, "");
    // The file is grown to 1 << 30 = 1073741824 bytes without being written, so it uses almost no
    // disk but is reported as larger than kMaxReadFileBytes.
    std::filesystem::resize_file(sparse, std::uintmax_t{1} << 30);
    const auto echo = folder.path() / "echo.scenario";
    mkw::sim::writeFileAtomically(echo, "echo hello\n");
    const std::pair<std::filesystem::path, std::string> inputs[] = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {sparse, "too large: more than " + std::to_string(mkw::sim::kMaxReadFileBytes) + " bytes"},
    };
    // The third argument makes runHostProgram run the program under "timeout -s KILL 60".
    const auto runCapped = [&](const std::string& arguments) {
        return runHostProgram("run " + arguments, folder.path(), true);
    };
    for (const auto& [input, reason] : inputs) {
        SCOPED_TRACE(input.string());
        const std::string cannotRead = "cannot read " + input.string() + ": " + reason;
        ProgramOutcome scenario = runCapped("'" + input.string() + "'");
        EXPECT_EQ(scenario.code, 2);
        EXPECT_NE(scenario.err.find(cannotRead), std::string::npos) << scenario.err;

        // Two commands that read a file: "show pdf", and "attach" after starting the mail host and
        // opening a new mail. The input path is double-quoted inside the scenario line.
        for (const char* command : {"show pdf", "start outlook\nnew-mail\nattach"}) {
            const auto commands = folder.path() / "reads.scenario";
            mkw::sim::writeFileAtomically(commands, std::string(command) + " \"" + input.string() + "\"\n");
            ProgramOutcome read = runCapped("'" + commands.string() + "'");
            EXPECT_EQ(read.code, 2) << command;
            // An error inside a command carries the scenario path and ": line " before the reason.
            EXPECT_NE(read.err.find(commands.string() + ": line "), std::string::npos) << read.err;
            EXPECT_NE(read.err.find(cannotRead), std::string::npos) << read.err;
        }

        const auto profile = folder.path() / "profile";
        // The previous round's profile, with its symlink, is removed first, so create_symlink does
        // not fail on an existing registry.txt.
        std::filesystem::remove_all(profile);
        std::filesystem::create_directory(profile);
        // The profile's registry becomes a link to the input, so the profile loader meets the same
        // device, FIFO or oversized file.
        std::filesystem::create_symlink(input, profile / "registry.txt");
        ProgramOutcome opened = runCapped("'" + echo.string() + "' --profile '" + profile.string() + "'");
        EXPECT_EQ(opened.code, 2);
        EXPECT_NE(opened.err.find("cannot open the profile " + profile.string() + ": "), std::string::npos)
            << opened.err;
        EXPECT_NE(opened.err.find(reason), std::string::npos) << opened.err;

        // No library either: the library could not be registered.
        ProgramOutcome library =
            runHostProgram("register '" + input.string() + "' --profile '" + (folder.path() / "other").string() + "'",
                           folder.path(), true);
        EXPECT_EQ(library.code, 1);
        EXPECT_NE(library.err.find("cannot load " + input.string() + ": "), std::string::npos) << library.err;
    }
}

// A message file past the largest mail the host receives (sparse here) is a file that cannot be read, as every file
// a command reads past its cap: the run ends there with the reason and status 2.
TEST(HostCommandLine, AMessageFileLargerThanAMailEndsTheRunWithStatusTwo)
{
    TemporaryFolder folder;
    // Both sizes, 70,000,000 bytes and 1 GiB, are expected to exceed kMaxMailBytes, as the message
    // checked below states.
    for (const std::uintmax_t size : {std::uintmax_t{70000000}, std::uintmax_t{1} << 30}) {
        SCOPED_TRACE(size);
        const auto message = folder.path() / "large.eml";
        mkw::sim::writeFileAtomically(message, "");
        std::filesystem::resize_file(message, size);
        const auto scenario = folder.path() / "receive.scenario";
        mkw::sim::writeFileAtomically(scenario, "start outlook\nreceive \"" + message.string() + "\"\necho after\n");
        ProgramOutcome run = runHostProgram("run '" + scenario.string() + "'", folder.path(), true);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(scenario.string() + ": line 2: cannot read " + message.string() +
                               ": too large: more than " + std::to_string(mkw::sim::mail::kMaxMailBytes) + " bytes"),
                  std::string::npos)
            << run.err;
        // The mail is not refused inside the run and play goes on; the run itself ends, so "echo
        // after" never prints.
        EXPECT_EQ(run.out.find("mail-refused"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("after"), std::string::npos) << "the run ended at the receive";
    }
}

TEST(HostCommandLine, AScenarioThatCannotBeReadIsNamedWithTheReason)
{
    TemporaryFolder folder;
    // A directory given as the scenario must be reported with the system's "Is a directory"
    // reason.
    ProgramOutcome directory = runHostProgram("run '" + folder.path().string() + "'", folder.path());
    EXPECT_EQ(directory.code, 2) << directory.out;
    EXPECT_NE(directory.err.find("cannot read " + folder.path().string() + ": Is a directory"), std::string::npos)
        << directory.err;
    // No "command" entry on standard output means no scenario line was played.
    EXPECT_EQ(directory.out.find("command"), std::string::npos) << directory.out;

    const auto missing = folder.path() / "none.scenario";
    ProgramOutcome absent = runHostProgram("run '" + missing.string() + "'", folder.path());
    EXPECT_EQ(absent.code, 2);
    EXPECT_NE(absent.err.find(missing.string() + ": No such file or directory"), std::string::npos) << absent.err;
}

// A run stopped by a signal while the add-in waits for a configuration server that never answers: the temporary
// profile goes, and the program ends as the signal ends it.
TEST(HostCommandLine, ARunStoppedByASignalRemovesItsTemporaryProfile)
{
    TemporaryFolder folder;
    // The script takes the parent folder, the program and a signal name; each round uses the
    // folder named after its signal, so the TERM and HUP rounds share no files. The server binds
    // port 0 so the kernel picks a free port, and writes it through a rename so the script never
    // reads a half-written number. The waits poll every 0.05 s for at most 1200 rounds, which is
    // 60 s. "wait" returns 128 plus the signal number. The temporary profile's path is taken from
    // the program's "in profile" line, and "removed" is printed only if that path was found and no
    // longer exists.
    const auto script = folder.path() / "stop.sh";
    // Each round has a folder of its own. The server takes the fetch's connection and never answers, so the signal
    // comes while the run is surely inside the fetch; the waits end as soon as what they wait for is there (or the
    // program has ended), and their bound only keeps a broken build from hanging the test.
    mkw::sim::writeFileAtomically(script, R"sh(folder=$1/$3; program=$2; signal=$3
mkdir "$folder" || exit 1
/usr/bin/python3 -c 'import os, socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
open(sys.argv[1] + ".new", "w").write(str(s.getsockname()[1])); os.rename(sys.argv[1] + ".new", sys.argv[1])
connection = s.accept(); open(sys.argv[2], "w").close(); time.sleep(600)' "$folder/port" "$folder/connected" &
server=$!
for i in $(seq 1200); do [ -e "$folder/port" ] && break; sleep 0.05; done
printf '%s\n' 'registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string "http://127.0.0.1:'"$(cat "$folder/port")"'/m.json"' \
  register "start outlook" "advance 600ms" > "$folder/stuck.scenario"
"$program" run "$folder/stuck.scenario" > "$folder/out" 2>&1 & host=$!
for i in $(seq 1200); do [ -e "$folder/connected" ] || ! kill -0 $host 2>/dev/null && break; sleep 0.05; done
kill -$signal $host; wait $host; echo "status $?"
kill $server
profile=$(sed -n 's/^Markwarden host: .* in profile //p' "$folder/out")
[ -n "$profile" ] && [ ! -e "$profile" ] && echo removed
)sh");
    // 128 + signal is the status the shell reports for a child ended by that signal; with SIGTERM
    // = 15 and SIGHUP = 1 on Linux, the expected statuses are 143 and 129.
    const std::pair<const char*, int> signals[] = {{"TERM", 128 + SIGTERM}, {"HUP", 128 + SIGHUP}};
    for (const auto& [signal, status] : signals) {
        SCOPED_TRACE(signal);
        auto [code, output] =
            shell("bash '" + script.string() + "' '" + folder.path().string() + "' '" MKW_HOST_PROGRAM "' " + signal);
        // On failure, the round's captured program output is shown to explain it.
        EXPECT_EQ(output, "status " + std::to_string(status) + "\nremoved\n")
            << mkw::sim::readFileBytes(folder.path() / signal / "out");
    }
}

// A reader that stops reading the transcript ends the run by SIGPIPE, and its temporary profile goes too. The
// profile is made in TMPDIR, which is empty afterwards.
TEST(HostCommandLine, ARunWhoseReaderIsGoneRemovesItsTemporaryProfile)
{
    TemporaryFolder folder;
    const auto scenario = folder.path() / "echo.scenario";
    mkw::sim::writeFileAtomically(scenario, "echo hello\n");
    // The run's TMPDIR points here, so the listing afterwards shows whether the temporary profile
    // was left behind.
    const auto temporary = folder.path() / "tmp";
    std::filesystem::create_directory(temporary);
    // python3 runs the program with its standard output a pipe whose reading end is already closed.
    const std::string closedReader = "/usr/bin/python3 -c 'import os, subprocess, sys\n"
                                     "reader, writer = os.pipe(); os.close(reader)\n"
                                     "ended = subprocess.run(sys.argv[1:], stdout=writer, stderr=subprocess.DEVNULL)\n"
                                     "print(ended.returncode, os.listdir(os.environ[\"TMPDIR\"]))'";
    // Both the text and the JSON transcript must end the same way.
    for (const char* json : {"", " --json"}) {
        SCOPED_TRACE(json);
        auto [code, output] = shell("TMPDIR='" + temporary.string() + "' " + closedReader +
                                    " '" MKW_HOST_PROGRAM "' run '" + scenario.string() + "'" + json);
        // The expected output is "-13 []" on Linux: killed by SIGPIPE, and TMPDIR left empty.
        EXPECT_EQ(output, "-" + std::to_string(SIGPIPE) + " []\n");
    }
}

TEST(HostCommandLine, HelpAndVersionGoToStandardOutputWithStatusZero)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}}) {
        ProgramOutcome help = run(arguments);
        EXPECT_EQ(help.code, 0);
        // Help goes only to standard output; standard error stays empty.
        EXPECT_TRUE(help.err.empty());
        for (const char* text : {"Usage: markwarden-host [OPTIONS] SUBCOMMAND", "register", "unregister", "run", "demo",
                                 "Exit status: 0 success"})
            EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
    }
    // --help after a subcommand shows that subcommand's help, even after a scenario argument, and
    // exits 0 without running anything.
    const std::pair<std::vector<std::string>, const char*> perCommand[] = {
        {{"run", "--help"}, "Usage: markwarden-host run [OPTIONS] SCENARIO"},
        {{"run", "x", "--help"}, "--profile DIR"},
        {{"register", "--help"}, "Usage: markwarden-host register [OPTIONS] LIB"},
        {{"unregister", "--help"}, "--profile DIR REQUIRED"},
        {{"demo", "--help"}, "--json"},
    };
    for (const auto& [arguments, text] : perCommand) {
        ProgramOutcome help = run(arguments);
        EXPECT_EQ(help.code, 0);
        EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
    }
    ProgramOutcome version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    // The version line must match exactly, with one newline.
    EXPECT_EQ(version.out, "markwarden-host " MKW_VERSION_TEXT "\n");
}

TEST(HostCommandLine, OptionsStandBeforeOrAfterTheCommandAndItsArguments)
{
    TemporaryFolder folder;
    const auto scenario = folder.path() / "echo.scenario";
    mkw::sim::writeFileAtomically(scenario, "echo hello\n");
    const std::string profile = (folder.path() / "profile").string();
    // --json and --profile placed before the subcommand, between it and its argument, and after
    // everything must give the same transcript.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--json", "--profile", profile, "run", scenario.string()},
                                               {"run", "--json", scenario.string(), "--profile", profile},
                                               {"run", scenario.string(), "--profile", profile, "--json"}}) {
        ProgramOutcome result = run(arguments);
        EXPECT_EQ(result.code, 0) << result.err;
        // Each line is one JSON object with t 0: the command entry with its line number as a
        // string, then the note it printed.
        EXPECT_EQ(result.out, "{\"t\":0,\"kind\":\"command\",\"line\":\"1\",\"text\":\"echo hello\"}\n"
                              "{\"t\":0,\"kind\":\"note\",\"text\":\"hello\"}\n");
    }
    // Running on a profile folder that does not exist yet leaves a registry file in it.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "profile" / "registry.txt"));
    ProgramOutcome registered = run({"--profile", profile, "register", MKW_ADDIN_LIBRARY});
    EXPECT_EQ(registered.code, 0) << registered.err;
}

TEST(HostCommandLine, FailedExpectationsAndUnansweredScriptedDialogsEndWithStatusOne)
{
    TemporaryFolder folder;
    // Each scenario must end with status 1 and report exactly one failure on standard error.
    const std::pair<const char*, const char*> failing[] = {
        {"expect messages 1\n", "1 failure(s)"},
        {"answer message OK\nanswer input text\n", "1 failure(s)"},
        {"start nothing\n", "1 failure(s)"},
    };
    for (const auto& [text, report] : failing) {
        const auto scenario = folder.path() / "failing.scenario";
        mkw::sim::writeFileAtomically(scenario, text);
        ProgramOutcome result = run({"run", scenario.string()});
        EXPECT_EQ(result.code, 1) << text;
        EXPECT_NE(result.err.find(report), std::string::npos) << result.err;
    }
}

TEST(HostCommandLine, TheDemoIsFoundWhereTheProgramIsInstalled)
{
    TemporaryFolder folder;
    const auto prefix = folder.path() / "prefix";
    // The build is installed into a fresh prefix, so the demo can only come from the installed
    // share folder.
    auto [installed, log] = shell("cmake --install '" MKW_BINARY_DIR "' --prefix '" + prefix.string() + "' 2>&1");
    ASSERT_EQ(installed, 0) << log;
    // The installed copy is the one played: a note added to it shows in the transcript.
    const auto demo = prefix / "share" / "markwarden" / "examples" / "demo.scenario";
    // A note is added to the installed demo so the transcript shows which copy was played.
    mkw::sim::writeFileAtomically(demo, mkw::sim::readFileBytes(demo) + "echo \"the installed demo\"\n");
    // Running from "/" shows the demo is found from where the program is installed, not from the
    // working directory.
    auto [code, output] = shell("cd / && '" + (prefix / "bin" / "markwarden-host").string() + "' demo");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("note text=\"the installed demo\""), std::string::npos) << output;
    EXPECT_NE(output.find("registered server=libmarkwarden.so"), std::string::npos);

    // Where it is in none of the places, the error names them.
    const std::vector<std::filesystem::path> places{folder.path() / "a.scenario", folder.path() / "b.scenario"};
    // Neither place exists, so findDemoScenario must throw; ADD_FAILURE records a failure if it
    // returns instead.
    try {
        mkw::host::findDemoScenario(places);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        // The message lists every place searched, in order, joined by ", ".
        EXPECT_EQ(std::string(e.what()),
                  "cannot find the demo scenario; looked for " + places[0].string() + ", " + places[1].string());
    }
}

} // namespace
