// LoadConfiguration on a simulated machine: registry locations and settings, the log and balloon, the beep and the
// error box, and the ribbon of a module.
#include "addin/config/broken_configurations.hpp"
#include "addin/config/configuration.hpp"
#include "addin/config/state_fixture.hpp"
#include "addin/config/test_support.hpp"
#include "addin/core/balloon.hpp"
#include "addin/core/log.hpp"
#include "addin/core/notify.hpp"
#include "addin/ribbon/ribbon_binding.hpp"
#include "addin/ribbon/ribbon_layout.hpp"
#include "platform/registry.hpp"
#include "sim/machine.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using test::kExample;

class ConfigLoadTest : public ::testing::Test, protected test::ConfigState {
protected:
    void SetUp() override { missing = buildRibbon(module, handlers); }

    void setting(const std::string& name, const std::string& value)
    {
        machine.registry().openKey(platform::RootKey::LocalMachine, kConfigRegistryKey, true)->writeString(name, value);
    }
    std::string logText()
    {
        return test::readFile(logFilePath(*machine.profile().folderPath(platform::CSIDL_APPDATA)));
    }
    bool visible(std::string_view id) { return module.findRibbonControl(std::string(id))->Visible; }

    sim::Machine machine;
    sim::ScopedSystem scoped{machine};
    test::TempFolder share;
    framework::TadxCOMAddInModule module;
    RibbonHandlers handlers;
    std::vector<std::string> missing;
    TBalloon balloon{[](const std::function<void()>& handler) { handler(); }};
    ModuleRibbonAccess ribbonAccess{module, handlers};
    ConfigTargets targets =
        targetsWith(ribbonAccess, [this](const std::string& message) { logAndShowTip(&balloon, message); });
};

TEST_F(ConfigLoadTest, LoadsFromTheRegistrysLocationAndShowsTheRibbon)
{
    test::writeFile(share / "markwarden.json", test::readFile(kExample));
    setting("ConfigFile", (share / "markwarden.json").string());
    EXPECT_FALSE(visible(ribbon::kAdminGroup));
    ASSERT_TRUE(LoadConfiguration(targets));
    EXPECT_EQ(relForm.classifications().size(), 5u);
    EXPECT_EQ(version.version, "1.4");
    EXPECT_TRUE(visible(ribbon::kAdminGroup));
    EXPECT_TRUE(visible(ribbon::quickSelectSlot("PowerPoint", 5)));
    EXPECT_FALSE(visible(ribbon::quickSelectSlot("PowerPoint", 6)));
    EXPECT_EQ(module.findRibbonControl(ribbon::quickSelectSlot("Word", 2))->Caption, "Internal");
    // The primary served, so the alternate (not set) was never tried: nothing to report.
    EXPECT_TRUE(balloon.Memo1.Items.empty());
    // The log names the version and the digest of what was loaded, and nothing else.
    const std::string log = logText();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(" - Configuration version \"1.4\" loaded, digest " +
                       configDigest(test::readFile(kExample), SignatureFrame{}) + "\r\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(machine.transcript().entries("beep").empty());
    EXPECT_TRUE(machine.transcript().entries("message-box").empty());
}

TEST_F(ConfigLoadTest, NothingAvailableReportsAndLoadsNothing)
{
    EXPECT_FALSE(LoadConfiguration(targets));
    const std::string log = logText();
    for (const char* line :
         {"WARNING - PRIMARY CONFIG FILE NOT REACHABLE - \r\n", "WARNING - SECONDARY CONFIG FILE NOT REACHABLE - \r\n",
          "ERROR - NO CONFIGURATION FILE AVAILABLE\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    const auto beeps = machine.transcript().entries("beep");
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0].field("hz"), "600");
    EXPECT_EQ(beeps[0].field("ms"), "600");
    const auto boxes = machine.transcript().entries("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].field("text"), "Markwarden: Error - The configuration file is not available.\rMarkwarden will "
                                      "not work properly. Please contact directly your administrator");
    EXPECT_EQ(boxes[0].field("answer"), "Abort");
    EXPECT_TRUE(relForm.classifications().empty());
    EXPECT_FALSE(visible(ribbon::kAdminGroup));
    EXPECT_EQ(balloon.Memo1.Items.size(), 3u);
}

TEST_F(ConfigLoadTest, FramingTextsAndTrustComeFromTheRegistry)
{
    test::writeFile(share / "markwarden.json", test::readFile(kExample));
    setting("ConfigFile", (share / "markwarden.json").string());
    setting("ConfigSignaturePrefix", "site prefix");
    EXPECT_FALSE(LoadConfiguration(targets)); // signed with the default texts
    EXPECT_NE(logText().find("WARNING - PRIMARY CONFIG FILE INTEGRITY CORRUPT - "), std::string::npos);

    test::run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/addin/config/canonical.py sign " +
              test::quoted(share / "markwarden.json") + " 'site prefix' '" + std::string(kDefaultSignatureSuffix) +
              "' >/dev/null");
    test::TempFolder pkiFolder;
    const test::TestPki pki(pkiFolder.path());
    test::TestServer server(share.path(), pki.cert("good"), pki.key("good"));
    setting("ConfigFile", server.url("/markwarden.json", "https"));
    EXPECT_FALSE(LoadConfiguration(targets)); // the test authority is not trusted yet
    setting("ConfigCAFile", pki.ca().string());
    EXPECT_TRUE(LoadConfiguration(targets));
    EXPECT_EQ(relForm.classifications().size(), 5u);
}

TEST_F(ConfigLoadTest, TheLogSaysWhatIsWrongBesideTheNotice)
{
    setting("ConfigFile", (share / "markwarden.json").string());
    for (const auto& broken : test::brokenConfigurations()) {
        SCOPED_TRACE(broken.name);
        test::writeFile(share / "markwarden.json", test::signedLikeTheExample(broken.make()));
        const auto before = logText().size();
        ASSERT_TRUE(LoadConfiguration(targets));
        const std::string log = logText().substr(before);
        const ConfigProblem expected{broken.severity, broken.path, broken.text, std::nullopt};
        EXPECT_NE(log.find(" - " + problemLogLine(expected) + "\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find(" loaded, digest "), std::string::npos) << log;
    }
    // A file that is no JSON: the notice says where and why, as markwarden-config verify does. One JSON value with
    // blanks around it is a document: a signed document followed by another, or by a NUL, is none.
    const std::string minimal = test::readFile(MKW_SOURCE_DIR "/examples/minimal.json");
    const std::string example = test::readFile(kExample);
    const auto lineAfter = [](const std::string& text) {
        return std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
    };
    const std::pair<std::string, std::string> notJson[] = {
        {"{\n  \"a\": 1\n  \"b\": 2\n}", "3:3: not JSON: expected ',' or '}'"},
        {minimal + example, lineAfter(minimal) + ":1: not JSON: text after the JSON value"},
        {example + '\0', lineAfter(example) + ":1: not JSON: text after the JSON value"},
    };
    for (const auto& [bytes, reason] : notJson) {
        SCOPED_TRACE(reason);
        test::writeFile(share / "markwarden.json", bytes);
        const auto before = logText().size();
        EXPECT_TRUE(LoadConfiguration(targets)); // the copy of the last load serves
        EXPECT_NE(logText().find(" - WARNING - PRIMARY CONFIG FILE CORRUPT - " + (share / "markwarden.json").string() +
                                     " (" + reason + ")\r\n",
                                 before),
                  std::string::npos)
            << logText().substr(before);
    }
    // A section that fails: the specified notice, and the reason on a line of its own.
    const std::string log = logText();
    EXPECT_NE(log.find(" - ERROR - Configuration File has not defined the \"classifications\" section\r\n"),
              std::string::npos);
    EXPECT_NE(log.find(" - ERROR - Configuration file: classifications[3].color: unreadable colour "
                       "\"clNoSuchColour\"\r\n"),
              std::string::npos);
}

// One load is one event: whatever the file holds, the log gets a bounded number of lines of bounded length, errors
// before warnings, and a line that counts what it leaves out.
TEST_F(ConfigLoadTest, TheLogOfOneLoadIsBounded)
{
    setting("ConfigFile", (share / "markwarden.json").string());
    const auto withCryptoMembers = [](const std::string& members) {
        return test::signedLikeTheExample(
            test::exampleReplacing("\"allowEncryption\": true", "\"allowEncryption\": true" + members));
    };
    std::string unknown;
    for (int i = 0; i < 130'000; ++i)
        unknown += ", \"u" + std::to_string(i) + "\": 0";
    std::string repeated;
    for (int i = 0; i < 100; ++i)
        repeated += ", \"allowEncryption\": true";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> parts; // of the log of the load
    } cases[] = {
        {"130000 unknown members",
         withCryptoMembers(unknown),
         {" - ERROR - Configuration file: crypto_control.u",
          " - ERROR - Configuration file: 129980 more problems, 129980 of them errors, are not logged: "
          "markwarden-config verify lists the first 1000 errors and the first 1000 warnings\r\n"}},
        {"a member name of a mebibyte",
         withCryptoMembers(", \"" + std::string(1 << 20, 'n') + "\": 0"),
         // The line is cut to 500 bytes, the last three of them "...".
         {" - ERROR - Configuration file: crypto_control." +
          std::string(500 - 3 - std::string_view("ERROR - Configuration file: crypto_control.").size(), 'n') +
          "...\r\n"}},
        {"an error after a hundred warnings",
         test::signedLikeTheExample(
             test::exampleReplacing("\"allowEncryption\": true", "\"allowEncryption\": true" + repeated)
                 .replace(test::exampleConfiguration().find("\"clRed\""), 7, "\"clNoSuchColour\"")),
         {" - ERROR - Configuration file: classifications[3].color: unreadable colour \"clNoSuchColour\"\r\n",
          " - WARNING - Configuration file: crypto_control.allowEncryption: given more than once: the value given "
          "last is used\r\n",
          " - WARNING - Configuration file: 81 more problems, 0 of them errors, are not logged: markwarden-config "
          "verify lists them all\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(share / "markwarden.json", c.bytes);
        const auto before = logText().size();
        ASSERT_TRUE(LoadConfiguration(targets));
        const std::string log = logText().substr(before);
        EXPECT_LT(log.size(), 16'384u);
        EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 24);
        for (const auto& part : c.parts)
            EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log.substr(0, 4'096);
    }
}

// Member names, values and the version text are the file's: however they try, each event is one line of the log,
// readable, and holds no escape sequence.
TEST_F(ConfigLoadTest, EachEventOfALoadIsOneReadableLine)
{
    setting("ConfigFile", (share / "markwarden.json").string());
    std::string text = test::exampleReplacing(
        "\"enabled\": true,\n      \"additional\": \"PERSONNEL\"",
        "\"Enabled\\r\\n01/01/26 00:00:00 - forged\\u001b[2J\": true,\n      \"additional\": \"PERSONNEL\"");
    text.replace(text.find("\"clRed\""), 7, "\"clRed\\n01/01/26 00:00:00 - forged\\u009b2J\"");
    text.replace(text.find("\"1.4\""), 5, "\"1.4\\r\\n01/01/26 00:00:00 - forged\"");
    test::writeFile(share / "markwarden.json", test::signedLikeTheExample(text));
    ASSERT_TRUE(LoadConfiguration(targets));
    const std::string log = logText();
    EXPECT_EQ(log.find("forged\r"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
    for (const char* line :
         {" - ERROR - Configuration file: classifications[2].Enabled\\x0d\\x0a01/01/26 00:00:00 - forged\\x1b[2J: "
          "unknown member, ignored\r\n",
          " - ERROR - Configuration file: classifications[3].color: unreadable colour \"clRed\\x0a01/01/26 00:00:00 - "
          "forged\\xc2\\x9b2J\"\r\n",
          " - Configuration version \"1.4\\x0d\\x0a01/01/26 00:00:00 - forged\" loaded, digest "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_EQ(log.find('\n', start), end + 1) << log.substr(start);
        EXPECT_NE(log.substr(start, end - start).find(":00 - "), std::string::npos) << log.substr(start, end - start);
    }
}

TEST_F(ConfigLoadTest, AFileOverTheCapIsReportedAsTooLarge)
{
    test::writeFile(share / "huge.json", std::string(kConfigMaxBytes + 1, ' '));
    setting("ConfigFile", (share / "huge.json").string());
    setting("AlternateConfigFile", (share / "absent.json").string());
    EXPECT_FALSE(LoadConfiguration(targets));
    const std::string log = logText();
    EXPECT_NE(log.find("WARNING - PRIMARY CONFIG FILE NOT REACHABLE - " + (share / "huge.json").string() +
                       " (too large: more than 4194304 bytes)\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("WARNING - SECONDARY CONFIG FILE NOT REACHABLE - " + (share / "absent.json").string() +
                       " (no such file)\r\n"),
              std::string::npos)
        << log;
}

// A checked copy that cannot replace the local copy: the log and the balloon say why, naming the file.
TEST_F(ConfigLoadTest, ACheckedCopyThatCannotBeStoredSaysWhy)
{
    const auto localCopy = *machine.profile().folderPath(platform::CSIDL_APPDATA) / "Markwarden.json";
    std::filesystem::create_directories(localCopy);
    test::writeFile(share / "markwarden.json", test::readFile(kExample));
    setting("ConfigFile", (share / "markwarden.json").string());
    EXPECT_FALSE(LoadConfiguration(targets));
    const std::string notice =
        "WARNING - PRIMARY CONFIG FILE NOT STORED - cannot write " + localCopy.string() + ": Is a directory";
    EXPECT_NE(logText().find(" - " + notice + "\r\n"), std::string::npos) << logText();
    const auto& tips = balloon.Memo1.Items;
    EXPECT_NE(std::ranges::find(tips, "1) " + notice), tips.end()) << ::testing::PrintToString(tips);
    EXPECT_TRUE(std::filesystem::is_directory(localCopy));
}

// What a location line shows, in the log and in the balloon: no more than a problem line, and nothing of what
// stands before the last "@" of a URL, whatever its form; a file path as it is. No location is reachable.
TEST_F(ConfigLoadTest, LocationLinesAreBoundedAndShowNoUserNameOrPassword)
{
    const std::string longPath = (share / std::string(100'000, 'x')).string();
    const struct {
        std::string location;
        std::string shown; // the start of what follows "NOT REACHABLE - "
    } cases[] = {
        {"http://ADM1N:Pw9?Zq7@127.0.0.1:1/ok", "http://***@127.0.0.1:1/ok ("},
        {"http://ADM1N:Pw9/Zq7@127.0.0.1:1/ok", "http://***@127.0.0.1:1/ok ("},
        {"http://ADM1N:Pw9#Zq7@127.0.0.1:1/ok", "http://***@127.0.0.1:1/ok ("},
        {"http://ADM1N:Pw9@Zq7@127.0.0.1:1/ok?token=Pw9", "http://***@127.0.0.1:1/ok ("},
        {"HTTP:\\\\ADM1N:Pw9Zq7@127.0.0.1:1\\ok", "HTTP:\\\\***@127.0.0.1:1\\ok ("},
        {"http:ADM1N:Pw9Zq7@127.0.0.1:1/ok", "http:***@127.0.0.1:1/ok ("},
        {" http://ADM1N:Pw9Zq7@127.0.0.1:1/ok", "***@127.0.0.1:1/ok (no such file)"},
        // The client names the host it took from the malformed user name: the reason is not shown either.
        {"http://127.0.0.1:1/ADM1N:Pw9Zq7@config.invalid/ok",
         "http://***@config.invalid/ok (the reason quotes a part of the location that is not shown)"},
        {longPath, longPath.substr(0, 297) + "... (no such file)"},
        {"http://127.0.0.1:1/" + std::string(100'000, 'y'), "http://127.0.0.1:1/yyyy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location.substr(0, 60));
        setting("AlternateConfigFile", c.location);
        const auto before = logText().size();
        EXPECT_FALSE(LoadConfiguration(targets));
        const std::string log = logText().substr(before);
        const std::string notice = "WARNING - SECONDARY CONFIG FILE NOT REACHABLE - " + c.shown;
        EXPECT_NE(log.find(" - " + notice), std::string::npos) << log.substr(0, 2'000);
        // Newest on top: the two location lines, then the line that no configuration is available.
        const auto& tips = balloon.Memo1.Items;
        ASSERT_GE(tips.size(), 3u);
        EXPECT_NE(tips[1].find(") " + notice), std::string::npos) << tips[1].substr(0, 2'000);
        EXPECT_LE(tips[1].size() - tips[1].find(") ") - 2, kLoggedLineBytes);
        for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string line = log.substr(start, end - start);
            EXPECT_LE(line.size() - line.find(" - ") - 3, kLoggedLineBytes) << line.substr(0, 100);
        }
        for (const std::string& shown : {log, tips[1]}) {
            for (const char* secret : {"ADM1N", "Pw9", "Zq7"})
                EXPECT_EQ(shown.find(secret), std::string::npos) << secret << " in " << shown.substr(0, 2'000);
        }
    }
}

TEST_F(ConfigLoadTest, WrongRegistryKindsAndMissingFoldersRaise)
{
    machine.registry().openKey(platform::RootKey::LocalMachine, kConfigRegistryKey, true)->writeDword("ConfigFile", 1);
    EXPECT_THROW(LoadConfiguration(targets), platform::RegistryError);
    machine.profile().setFolderResolvable(platform::CSIDL_APPDATA, false);
    EXPECT_THROW(LoadConfiguration(targets), std::runtime_error);
}

} // namespace
} // namespace mkw::addin
