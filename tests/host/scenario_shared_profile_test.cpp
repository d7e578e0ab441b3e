// Two office hosts on one profile at the same moment, as one user runs them: several word processors and mail hosts
// mark what they hold, again and again, and none of them ever shows another's marking.

#include "host_fixture.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mkw::test::quoted;
using mkw::test::readFile;
using mkw::test::TempFolder;

constexpr int kHostsOfEachKind = 4;
constexpr int kRounds = 3;
constexpr int kItemsPerHost = 10;

// Every new document, marked SECRET by its quick-select button, and shown.
std::string wordScenario()
{
    std::string s = "start word\nadvance 600ms\n";
    for (int i = 1; i <= kItemsPerHost; ++i)
        s += "new-document D" + std::to_string(i) + "\nclick Word.Markwarden.Classify.Menu.Slot5\nshow document\n";
    return s + "quit\n";
}

// Every new mail, marked CONFIDENTIAL by its quick-select button over the default marking, and sent.
std::string mailScenario()
{
    std::string s = "start outlook\nadvance 600ms\n";
    for (int i = 1; i <= kItemsPerHost; ++i)
        s += "new-mail M" + std::to_string(i) +
             " Text\nadvance 1100ms\nclick OutlookCompose.Markwarden.Classify.Menu.Slot3\nto bob@example.org\nsend\n"
             "expect result sent\n";
    return s + "quit\n";
}

// python3 reads each mail sent and prints one line for each whose marking header or body shows another marking
// than CONFIDENTIAL, then the number of mails.
constexpr const char* kReadMails = R"(import email, email.policy, json, pathlib, sys
mails = sorted(pathlib.Path(sys.argv[1]).glob("*.eml"))
for f in mails:
    m = email.message_from_bytes(f.read_bytes(), policy=email.policy.default)
    header = json.loads(str(m["X-Markwarden-Marking"]))["x-class"]
    body = m.get_body(("plain",)).get_content()
    if header != "CONFIDENTIAL" or "CONFIDENTIAL" not in body or "SECRET" in body or "INTERNAL" in body:
        print(f.name, header, repr(body))
print(len(mails))
)";

TEST(SharedProfile, WordAndMailHostsRunningAtOnceNeverShowAnotherHostsMarking)
{
    TempFolder folder;
    const auto profile = folder / "profile";
    folder.write("setup.scenario", "registry set HKLM \"SOFTWARE\\MARK_WARDEN\" ConfigFile string \"" MKW_SOURCE_DIR
                                   "/examples/markwarden.json\"\nregister\n");
    folder.write("word.scenario", wordScenario());
    folder.write("mail.scenario", mailScenario());
    folder.write("read_mails.py", kReadMails);
    const std::string host = "'" MKW_HOST_PROGRAM "'";
    ASSERT_EQ(shell(host + " run " + quoted(folder / "setup.scenario") + " --profile " + quoted(profile)).status, 0);

    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::ostringstream all;
        all << "cd " << quoted(folder.path()) << " && for k in $(seq " << kHostsOfEachKind << "); do "
            << "for kind in word mail; do (" << host << " run $kind.scenario --profile " << quoted(profile)
            << " > $kind$k.txt 2>&1; echo $? > $kind$k.status) & done; done; wait";
        ASSERT_EQ(shell(all.str()).status, 0);

        for (int k = 1; k <= kHostsOfEachKind; ++k) {
            for (const std::string kind : {"word", "mail"}) {
                const std::string transcript = readFile(folder / (kind + std::to_string(k) + ".txt"));
                EXPECT_EQ(readFile(folder / (kind + std::to_string(k) + ".status")), "0\n") << transcript;
            }
            // Each header and footer of every document shows the document's own marking.
            std::istringstream lines(readFile(folder / ("word" + std::to_string(k) + ".txt")));
            int stories = 0;
            std::vector<std::string> foreign;
            for (std::string line; std::getline(lines, line);) {
                if (line.find(" word-story ") == std::string::npos) continue;
                ++stories;
                if (line.find("[control \\\"Markwarden_Class\\\"") == std::string::npos ||
                    line.find("SECRET") == std::string::npos || line.find("INTERNAL") != std::string::npos ||
                    line.find("CONFIDENTIAL") != std::string::npos)
                    foreign.push_back(line);
            }
            EXPECT_EQ(stories, kItemsPerHost * 6);
            EXPECT_EQ(foreign.size(), 0u) << foreign.front();
        }
    }

    // Every mail left, and left with its own marking only.
    const auto [status, report] =
        shell("/usr/bin/python3 " + quoted(folder / "read_mails.py") + " " + quoted(profile / "Outbox"));
    ASSERT_EQ(status, 0) << report;
    EXPECT_EQ(report, std::to_string(kRounds * kHostsOfEachKind * kItemsPerHost) + "\n");

    // No marking file is left in the profile.
    for (const auto& entry : std::filesystem::directory_iterator(profile / "AppData" / "Roaming"))
        EXPECT_FALSE(entry.path().filename().string().starts_with("MarkwardenTmp")) << entry.path();
}

} // namespace
