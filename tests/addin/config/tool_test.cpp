// markwarden-config, run as the administrator runs it: verify, sign, digest and canonical, and its command line.
#include "addin/config/broken_configurations.hpp"
#include "addin/config/signature.hpp"
#include "addin/config/test_support.hpp"
#include "support/test_files.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>

namespace mkw::addin {
namespace {

const std::string kTool = MKW_CONFIG_TOOL;
const std::string kCanonical = "/usr/bin/python3 " MKW_SOURCE_DIR "/tests/addin/config/canonical.py";

// Runs the tool; output is its standard output, with its standard error too unless told otherwise.
mkw::test::ShellResult tool(const std::string& arguments, bool withErrors = true)
{
    return mkw::test::shell(kTool + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class ConfigToolTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const std::filesystem::path file = folder / "markwarden.json";
    const std::string fileName = file.string();
    const std::string example = test::exampleConfiguration();
};

TEST_F(ConfigToolTest, VerifiesTheExample)
{
    test::writeFile(file, example);
    const auto verified = tool("verify " + test::quoted(file));
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_EQ(verified.output, fileName + ": valid and signed\n");
}

TEST_F(ConfigToolTest, ReportsEveryBrokenConfigurationWithItsPath)
{
    for (const auto& broken : test::brokenConfigurations()) {
        SCOPED_TRACE(broken.name);
        test::writeFile(file, test::signedLikeTheExample(broken.make()));
        const auto verified = tool("verify " + test::quoted(file), false);
        const ConfigProblem expected{broken.severity, broken.path, broken.text, std::nullopt};
        const std::string line =
            fileName + ": " + severityName(broken.severity) + ": " + broken.path + ": " + broken.text + "\n";
        EXPECT_TRUE(contains(verified.output, line)) << verified.output;
        EXPECT_EQ(verified.status, broken.severity == ProblemSeverity::error ? 1 : 0) << verified.output;
        EXPECT_FALSE(contains(verified.output, "signature")) << verified.output;
    }
}

// The line, counted from 1, just after the text.
std::string lineAfter(const std::string& text)
{
    return std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
}

TEST_F(ConfigToolTest, SyntaxErrorsSayLineAndColumn)
{
    // A JSON text is one value with blanks around it: a second document, or a NUL after the first, is not JSON.
    const std::string minimal = test::readFile(MKW_SOURCE_DIR "/examples/minimal.json");
    const std::pair<std::string, std::string> cases[] = {
        {"{\n  \"a\": 1\n  \"b\": 2\n}", ":3:3: error: not JSON: expected ',' or '}'\n"},
        {"{\r\n  \"\xC3\xA4\": tru\r\n}", ":2:8: error: not JSON: unknown word\n"},
        {"", ":1:1: error: not JSON: unexpected end of text\n"},
        {minimal + example, ":" + lineAfter(minimal) + ":1: error: not JSON: text after the JSON value\n"},
        {example + '\0', ":" + lineAfter(example) + ":1: error: not JSON: text after the JSON value\n"},
        {example + "}", ":" + lineAfter(example) + ":1: error: not JSON: text after the JSON value\n"},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(line);
        test::writeFile(file, text);
        const auto verified = tool("verify " + test::quoted(file));
        EXPECT_EQ(verified.status, 1);
        EXPECT_TRUE(contains(verified.output, fileName + line)) << verified.output;
        // Nothing is signed that the add-in would not load.
        EXPECT_EQ(tool("sign --force " + test::quoted(file)).status, 1);
        EXPECT_EQ(test::readFile(file), text);
    }
}

TEST_F(ConfigToolTest, SaysWhetherTheSignatureMatches)
{
    std::string tampered = example;
    tampered.replace(tampered.find("clRed"), 5, "clBlue");
    test::writeFile(file, tampered);
    auto verified = tool("verify " + test::quoted(file));
    EXPECT_EQ(verified.status, 1);
    const std::string digest =
        test::run(kCanonical + " digest " + test::quoted(file) + " '" + std::string(kDefaultSignaturePrefix) + "' '" +
                  std::string(kDefaultSignatureSuffix) + "'")
            .substr(0, 40);
    EXPECT_TRUE(contains(verified.output, fileName +
                                              ": error: version_control.signature: does not match with the "
                                              "default framing texts: the file was changed after it was signed, or "
                                              "signed with other framing texts (its digest with these framing texts "
                                              "is " +
                                              digest + ")\n"))
        << verified.output;

    json::Value unsigned_ = json::parse_file_bytes(example);
    unsigned_.get_object("version_control")->remove("signature");
    test::writeFile(file, json::saved_text(unsigned_));
    verified = tool("verify " + test::quoted(file));
    EXPECT_EQ(verified.status, 1);
    EXPECT_TRUE(contains(verified.output, "version_control.signature: missing: the file is not signed"))
        << verified.output;
}

// A file signed with other framing texts than those verify is given is not called changed: verify cannot tell the two
// apart, unless the texts that match are the defaults.
TEST_F(ConfigToolTest, AMismatchNamesTheFramingTexts)
{
    const std::string path = test::quoted(file);
    test::writeFile(file, example); // signed with the default texts
    auto verified = tool("--prefix P verify " + path);
    EXPECT_EQ(verified.status, 1);
    EXPECT_TRUE(contains(verified.output, ": error: version_control.signature: does not match with the framing "
                                          "texts given: the file was signed with the default ones\n"))
        << verified.output;

    ASSERT_EQ(tool("--prefix P --suffix S sign " + path).status, 0);
    for (const std::string options : {"--prefix Q --suffix S", "--prefix P", ""}) {
        SCOPED_TRACE(options);
        verified = tool(options + " verify " + path);
        EXPECT_EQ(verified.status, 1);
        const std::string texts = options.empty() ? "the default framing texts" : "the framing texts given";
        EXPECT_TRUE(contains(verified.output, "version_control.signature: does not match with " + texts +
                                                  ": the file was changed after it was signed, or signed with other "
                                                  "framing texts (its digest with these framing texts is "))
            << verified.output;
    }
    EXPECT_EQ(tool("--prefix P --suffix S verify " + path).status, 0);
}

// Signing through a symbolic link signs the file it names, in place, and keeps the link.
TEST_F(ConfigToolTest, SignFollowsASymbolicLink)
{
    std::filesystem::create_directories(folder / "published");
    const auto real = folder / "published" / "markwarden.json";
    json::Value unsigned_ = json::parse_file_bytes(example);
    unsigned_.get_object("version_control")->put("signature", "0");
    test::writeFile(real, json::saved_text(unsigned_));
    std::filesystem::permissions(real, std::filesystem::perms(0640));
    const auto link = folder / "current.json";
    std::filesystem::create_symlink("published/markwarden.json", link);
    const auto chained = folder / "chained.json";
    std::filesystem::create_symlink(link, chained);

    const auto signedOutcome = tool("sign " + test::quoted(chained));
    ASSERT_EQ(signedOutcome.status, 0) << signedOutcome.output;
    EXPECT_TRUE(std::filesystem::is_symlink(chained));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "published/markwarden.json");
    EXPECT_TRUE(verifyConfigSignature(test::readFile(real), SignatureFrame{}));
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0640));
    // Nothing but the signed file is left beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder / "published"), std::filesystem::directory_iterator()),
        1);
    EXPECT_EQ(tool("verify " + test::quoted(link)).status, 0);
}

TEST_F(ConfigToolTest, FilesThatCannotBeReadAreNamedWithTheReason)
{
    auto outcome = tool("verify " + test::quoted(folder / "absent.json"));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.output,
              "markwarden-config: cannot read " + (folder / "absent.json").string() + ": No such file or directory\n");
    outcome = tool("verify " + test::quoted(folder.path()));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.output, "markwarden-config: cannot read " + folder.path().string() + ": Is a directory\n");
    // A device or a FIFO in the file's place is refused before it is read: it could be endless or never answer.
    outcome = tool("verify /dev/zero");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.output, "markwarden-config: cannot read /dev/zero: not a regular file\n");
    // A symbolic link that leads nowhere names no file to read, nor to sign.
    std::filesystem::create_symlink(folder / "absent.json", folder / "dangling.json");
    std::filesystem::create_symlink("loop.json", folder / "loop.json");
    const std::pair<const char*, const char*> links[] = {{"dangling.json", "No such file or directory"},
                                                         {"loop.json", "Too many levels of symbolic links"}};
    for (const auto& [link, reason] : links) {
        for (const char* command : {"verify ", "sign "}) {
            SCOPED_TRACE(command + std::string(link));
            outcome = tool(command + test::quoted(folder / link));
            EXPECT_EQ(outcome.status, 2);
            EXPECT_EQ(outcome.output,
                      "markwarden-config: cannot read " + (folder / link).string() + ": " + reason + "\n");
        }
    }
    // Reading stops past the add-in's limit: a file too large is refused, not read whole.
    test::writeFile(file, example + std::string(4 * 1024 * 1024, ' '));
    EXPECT_EQ(tool("verify " + test::quoted(file)).status, 1);
    EXPECT_EQ(tool("sign " + test::quoted(file)).status, 1);
}

TEST_F(ConfigToolTest, CommandLineConventions)
{
    test::writeFile(file, example);
    auto help = tool("--help", false);
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"verify", "sign", "digest", "canonical", "--version", "Exit status"})
        EXPECT_TRUE(contains(help.output, part)) << part << "\n" << help.output;
    help = tool("sign --help", false);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.output, "--force")) << help.output;
    for (const char* command : {"verify", "sign", "digest", "canonical"}) {
        help = tool(std::string(command) + " --help", false);
        EXPECT_EQ(help.status, 0);
        for (const char* option : {"--prefix", "--suffix"})
            EXPECT_TRUE(contains(help.output, option)) << command << " " << option << "\n" << help.output;
    }
    const auto version = tool("--version", false);
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.starts_with("markwarden-config ")) << version.output;

    EXPECT_EQ(tool("").status, 2);
    EXPECT_EQ(tool("frobnicate " + test::quoted(file)).status, 2);
    EXPECT_EQ(tool("verify").status, 2);
    EXPECT_EQ(tool("verify --no-such-option " + test::quoted(file)).status, 2);
    EXPECT_EQ(tool("verify " + test::quoted(file) + " extra").status, 2);

    // Options go before or after the command.
    ASSERT_EQ(tool("--prefix P sign " + test::quoted(file) + " --suffix S").status, 0);
    EXPECT_EQ(tool("verify " + test::quoted(file)).status, 1);
    EXPECT_EQ(tool("verify --suffix S " + test::quoted(file) + " --prefix P").status, 0);
    EXPECT_TRUE(verifyConfigSignature(test::readFile(file), SignatureFrame{"P", "S"}));
}

// Whatever a command prints must reach its reader: output to a full disk fails the command, with the reason however
// early the write failed. A file signed meanwhile is said to be.
TEST_F(ConfigToolTest, OutputThatCannotBeWrittenIsStatusTwo)
{
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    const std::string path = test::quoted(file);
    const std::string failure = "markwarden-config: cannot write the output: No space left on device\n";
    const std::string warned = test::exampleReplacing("\"cmd\", \"js\"", "\"cmd\", \"EXE\""); // one warning
    const std::string signedLine = "markwarden-config: " + fileName + " is signed (" +
                                   configDigest(warned, SignatureFrame{}) + "), but the output cannot be written\n";
    const struct {
        std::string command;
        std::string said;
        bool signs;
    } commands[] = {
        {"verify " + path, failure, false},
        {"digest " + path, failure, false},
        {"canonical " + path, failure, false},
        {"sign " + path, signedLine + failure, true},
        {"--help", failure, false},
        {"verify --help", failure, false},
        {"--version", failure, false},
    };
    for (const auto& [command, said, signs] : commands) {
        SCOPED_TRACE(command);
        test::writeFile(file, warned);
        const auto outcome = test::shell(kTool + " " + command + " 2>&1 >/dev/full");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.output, said);
        EXPECT_EQ(verifyConfigSignature(test::readFile(file), SignatureFrame{}), signs);
    }
}

// Member names and values are the file's, and so may be its name: each is shown readable, so that every line the tool
// prints is one problem, and nothing reaches the terminal as an escape sequence.
TEST_F(ConfigToolTest, OutsideTextIsShownReadableOnOneLinePerProblem)
{
    const auto forgedFile = folder / "x.json\nx.json: valid and signed";
    const std::string shownFile = (folder / "x.json\\x0ax.json: valid and signed").string();
    // A line break and an escape sequence in a member's name, CSI and NEL (C1 controls) in a value.
    std::string text = test::exampleReplacing(
        "\"enabled\": true,\n      \"additional\": \"PERSONNEL\"",
        "\"Enabled\\r\\nx.json: valid and signed\\u001b[2J\": true,\n      \"additional\": \"PERSONNEL\"");
    text.replace(text.find("\"clRed\""), 7, "\"clRed\\u009b2J\\u0085x.json: valid and signed\"");
    test::writeFile(forgedFile, test::signedLikeTheExample(text));
    for (const char* command : {"verify ", "sign "}) {
        SCOPED_TRACE(command);
        const auto outcome = tool(command + test::quoted(forgedFile));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.output.find('\x1b'), std::string::npos) << outcome.output;
        EXPECT_EQ(outcome.output.find("\xC2\x9B"), std::string::npos) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, shownFile +
                                                 ": error: classifications[2].Enabled\\x0d\\x0ax.json: valid and "
                                                 "signed\\x1b[2J: unknown member, ignored\n"))
            << outcome.output;
        EXPECT_TRUE(contains(outcome.output, shownFile + ": error: classifications[3].color: unreadable colour "
                                                         "\"clRed\\xc2\\x9b2J\\xc2\\x85x.json: valid and signed\"\n"))
            << outcome.output;
        std::istringstream lines(outcome.output);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(line.starts_with(shownFile + ": ") || line.starts_with("markwarden-config: " + shownFile))
                << line;
    }
}

// A file of a million faults costs what a file of a thousand does: the first thousand errors and warnings are
// listed, the rest counted.
TEST_F(ConfigToolTest, ListsAThousandProblemsOfEachKindAndCountsTheRest)
{
    std::string zeros;
    for (int i = 0; i < 3000; ++i)
        zeros += "0, ";
    // Each 0 is no text, and all but the first repeat it: 3000 errors, 2999 warnings.
    test::writeFile(file, test::signedLikeTheExample(
                              test::exampleReplacing("\"banned_filetypes\": [", "\"banned_filetypes\": [" + zeros)));
    const auto verified = tool("verify " + test::quoted(file), false);
    EXPECT_EQ(verified.status, 1);
    const auto lines = [&](const std::string& part) {
        std::size_t count = 0;
        for (std::size_t at = 0; (at = verified.output.find(part, at)) != std::string::npos; at += part.size())
            ++count;
        return count;
    };
    EXPECT_EQ(lines(fileName + ": error: outlook_control.banned_filetypes["), 1000u);
    EXPECT_EQ(lines(fileName + ": warning: outlook_control.banned_filetypes["), 1000u);
    EXPECT_TRUE(verified.output.ends_with(fileName + ": 3999 more problems, 2000 of them errors, are not listed\n" +
                                          fileName + ": 3000 errors, 2999 warnings\n"))
        << verified.output.substr(verified.output.size() - 500);
}

// sign reads the file, prints its problems, and then writes the signed file over it. A reader that leaves the printed
// lines unread holds sign between the two, so the file can be changed at that moment: sign must leave the change as
// it is and sign nothing.
TEST_F(ConfigToolTest, SignLeavesAFileChangedWhileItRunsAsItIs)
{
    // A long name and many warnings: more lines than any pipe holds, so sign waits for its reader before it signs.
    const auto longFile = folder / (std::string(150, 'n') + ".json");
    std::string types;
    for (int i = 0; i < 3000; ++i)
        types += "\"exe\", ";
    const std::string read = test::exampleReplacing("\"banned_filetypes\": [", "\"banned_filetypes\": [" + types);
    const std::string other = test::exampleReplacing("\"clRed\"", "\"clBlue\"");
    const struct {
        const char* what;
        std::function<void()> change;
        bool removed;
    } changes[] = {
        {"replaced by another file",
         [&] {
             test::writeFile(folder / "other.json", other);
             std::filesystem::rename(folder / "other.json", longFile);
         },
         false},
        {"written in place", [&] { test::writeFile(longFile, other); }, false},
        {"removed", [&] { std::filesystem::remove(longFile); }, true},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        test::writeFile(longFile, read);
        FILE* pipe = ::popen((kTool + " sign " + test::quoted(longFile) + " 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        pollfd printed{::fileno(pipe), POLLIN, 0};
        ASSERT_EQ(::poll(&printed, 1, -1), 1); // sign has read the file and prints its problems
        change.change();
        std::string output;
        char buffer[4096];
        for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, count);
        const int status = ::pclose(pipe);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
        EXPECT_TRUE(contains(output, "markwarden-config: not signed: " + longFile.string() +
                                         " was changed while it was being signed: it is left as it now is (sign it "
                                         "again)\n"))
            << output.substr(output.size() > 400 ? output.size() - 400 : 0);
        EXPECT_EQ(std::filesystem::exists(longFile), !change.removed);
        if (!change.removed) {
            EXPECT_EQ(test::readFile(longFile), other);
        }
        // Nothing is left beside it.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            change.removed ? 0 : 1);
    }
}

TEST_F(ConfigToolTest, SignRefusesAFileWithErrorsUnlessForced)
{
    const std::string broken = test::exampleReplacing("\"clRed\"", "\"clNoSuchColour\"");
    test::writeFile(file, broken);
    const auto refused = tool("sign " + test::quoted(file));
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.output, "classifications[3].color: unreadable colour")) << refused.output;
    EXPECT_TRUE(contains(refused.output, "not signed")) << refused.output;
    EXPECT_EQ(test::readFile(file), broken);

    EXPECT_EQ(tool("sign --force " + test::quoted(file)).status, 0);
    EXPECT_TRUE(verifyConfigSignature(test::readFile(file), SignatureFrame{}));

    test::writeFile(file, "{\"a\":");
    EXPECT_EQ(tool("sign --force " + test::quoted(file)).status, 1); // not JSON: nothing to sign
    EXPECT_EQ(test::readFile(file), "{\"a\":");
}

// UTF-8 text of BMP characters as UTF-16LE units.
std::string utf16le(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t code = c;
        if (c >= 0xE0) {
            code = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu);
            i += 3;
        } else if (c >= 0xC0) {
            code = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu);
            i += 2;
        } else {
            ++i;
        }
        out += static_cast<char>(code & 0xFF);
        out += static_cast<char>(code >> 8);
    }
    return out;
}

TEST_F(ConfigToolTest, SignChangesNothingButTheSignature)
{
    // Before and after signing; "DIGEST" stands for the digest that python's model of it computes.
    const std::pair<std::string, std::string> layouts[] = {
        {"{\n  \"version_control\": {\n    \"versionNumber\": \"1.0\",\n    \"signature\": \"0123\"\n  },\n"
         "  \"classifications\": [{\"real\": \"\xC3\x84\xE2\x82\xAC\", \"color\": \"clRed\"}]\n}\n",
         "{\n  \"version_control\": {\n    \"versionNumber\": \"1.0\",\n    \"signature\": \"DIGEST\"\n  },\n"
         "  \"classifications\": [{\"real\": \"\xC3\x84\xE2\x82\xAC\", \"color\": \"clRed\"}]\n}\n"},
        {"{\n\t\"version_control\" : {\n\t\t\"date\" : \"today\"\n\t},\n\t\"signature\" : \"elsewhere\"\n}",
         "{\n\t\"version_control\" : {\n\t\t\"date\" : \"today\",\n\t\t\"signature\" : \"DIGEST\"\n\t},\n"
         "\t\"signature\" : \"elsewhere\"\n}"},
        {"{\n  \"classifications\": [{\"real\": \"\xC3\x84\"}]\n}\n",
         "{\n  \"classifications\": [{\"real\": \"\xC3\x84\"}],\n  \"version_control\": {\"signature\": "
         "\"DIGEST\"}\n}\n"},
        {"{\"version_control\":{}, \"x\": \"{\\\"signature\\\": 1}\"}",
         "{\"version_control\":{\"signature\": \"DIGEST\"}, \"x\": \"{\\\"signature\\\": 1}\"}"},
        {"{\"version_control\": {\"signature\": null, \"signature\": 5}}",
         "{\"version_control\": {\"signature\": null, \"signature\": \"DIGEST\"}}"},
    };
    const std::pair<std::string, std::function<std::string(const std::string&)>> encodings[] = {
        {"UTF-8", [](const std::string& t) { return t; }},
        {"UTF-8 with its mark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
        {"UTF-16LE", [](const std::string& t) { return "\xFF\xFE" + utf16le(t); }},
    };
    const auto crlf = [](std::string text) {
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
            text.replace(at, 1, "\r\n");
        return text;
    };
    for (const auto& [before, after] : layouts) {
        for (const bool windowsLineEnds : {false, true}) {
            for (const auto& [encodingName, encoding] : encodings) {
                const auto& encode = encoding;
                SCOPED_TRACE(encodingName + (windowsLineEnds ? ", CRLF: " : ", LF: ") + before);
                const auto form = [&](const std::string& text) { return encode(windowsLineEnds ? crlf(text) : text); };
                test::writeFile(folder / "expected.json", form(after));
                const std::string digest =
                    test::run(kCanonical + " digest " + test::quoted(folder / "expected.json") + " '" +
                              std::string(kDefaultSignaturePrefix) + "' '" + std::string(kDefaultSignatureSuffix) + "'")
                        .substr(0, 40);
                std::string expected = after;
                expected.replace(expected.find("DIGEST"), 6, digest);

                test::writeFile(file, form(before));
                const auto signedOutcome = tool("sign --force " + test::quoted(file));
                ASSERT_EQ(signedOutcome.status, 0) << signedOutcome.output;
                EXPECT_EQ(test::readFile(file), form(expected));
                EXPECT_TRUE(verifyConfigSignature(test::readFile(file), SignatureFrame{}));
            }
        }
    }
}

TEST_F(ConfigToolTest, CanonicalBytesFramedHashToTheDigest)
{
    test::writeFile(file, example);
    const auto canonical = tool("canonical " + test::quoted(file));
    ASSERT_EQ(canonical.status, 0);
    const SignatureFrame frame;
    test::writeFile(folder / "framed", frame.prefix + canonical.output + frame.suffix);
    std::string dgst = test::run("openssl dgst -sha1 -r " + test::quoted(folder / "framed")).substr(0, 40);
    for (auto& c : dgst)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(tool("digest " + test::quoted(file)).output, dgst + "\n");
}

} // namespace
} // namespace mkw::addin
