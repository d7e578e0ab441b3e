// The user's files through the host program, on a machine other users share: the program removes only what it made
// (never a file or folder of the user's that merely looks like one, never through a symbolic link, never a profile
// the user keeps), works in an application-data folder that is a link to the user's own, and no other user's lock
// makes it wait. The program runs as an unprivileged user of the test's own where the test can play one
// (support/other_users.hpp); trees of the profile and of a folder outside it are compared before and after each step.

#include "host_fixture.hpp"
#include "sim/profile.hpp"
#include "support/child_at_work.hpp"
#include "support/file_tree.hpp"
#include "support/other_users.hpp"

#include "json/unique_name.hpp"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mkw::test::FileTree;

constexpr fs::perms kReadableByOthers = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec;

// The files of the profile the program keeps itself, and changes as it works.
bool programsOwn(const std::string& path)
{
    return path == "registry.txt" || path == "Outbox" || path == "Sent" || path == "AppData/Roaming/Markwarden.log" ||
           path == "AppData/Roaming/MarkwardenUserData.json" || path == "AppData/Roaming/Markwarden.json";
}

// A mail host and a word processor on the example configuration: a document marked, saved into the project folder
// and exported to PDF; a mail marked, the document attached, protected and restored by the Seal Box, and sent.
std::string road(const fs::path& project)
{
    return R"(registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" + kExample + R"("
register
start word
advance 600ms
new-document Report
click Word.Markwarden.Classify.Menu.Slot5
save-as ")" +
           (project / "Report.docx").string() +
           R"("
expect result saved
click Word.Markwarden.PdfExport
quit
start outlook
advance 600ms
new-mail "Road" "Text"
to ann@example.org
advance 1100ms
click OutlookCompose.Markwarden.Classify.Menu.Slot5
attach ")" +
           (project / "Report.docx").string() +
           R"("
click Generic
click OutlookCompose.Markwarden.SealBox
expect attachment 1 Report.docx.mwx
click OutlookCompose.Markwarden.SealBox
expect attachment 1 Report.docx
send
expect result sent
quit
)";
}

// What another process holds until it is killed: a lock on the folder, taken as the other user where the test can
// play one.
std::string lockedByAnother(const fs::path& folder)
{
    if (!mkw::test::becomeUser(mkw::test::kOtherUser)) return "not another user";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? "held" : "not held";
}

// The program runs as an unprivileged user when the test can play one and that user can reach the program and the
// example configuration (a clone in a folder only its owner may enter cannot); otherwise as the test's user.
uid_t programUser()
{
    const std::string reach =
        mkw::test::asUser(mkw::test::kUnprivilegedUser) + "test -x '" MKW_HOST_PROGRAM "' -a -r '" + kExample + "'";
    return mkw::test::canPlayOtherUsers() && shell(reach).status == 0 ? mkw::test::kUnprivilegedUser : ::geteuid();
}

class UserFiles : public ::testing::Test {
protected:
    UserFiles()
    {
        fs::permissions(folder.path(), kReadableByOthers);
        // A shared temporary folder, as the system's is.
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
        for (const fs::path& own : {project, profile}) {
            fs::create_directories(own);
            fs::permissions(own, kReadableByOthers);
            mkw::test::giveTo(own, user);
        }
        // The profile as a first run makes it.
        EXPECT_EQ(run("echo ready\n", profile).code, 0);
    }

    // Runs the scenario in the profile (a temporary one when none), as the user; a run is killed should it take a
    // minute, which a correct build never comes near.
    ProgramOutcome run(const std::string& scenario, const std::optional<fs::path>& in)
    {
        const fs::path file = folder.write("run.scenario", scenario);
        mkw::test::giveTo(file, user);
        const fs::path errors = folder / "stderr.txt";
        auto [code, out] =
            shell("TMPDIR=" + mkw::test::quoted(shared) + " timeout -s KILL 60 " + mkw::test::asUser(user) +
                  "'" MKW_HOST_PROGRAM "' run " + mkw::test::quoted(file) +
                  (in ? " --profile " + mkw::test::quoted(*in) : "") + " 2>" + mkw::test::quoted(errors));
        return {code, out, mkw::test::readFile(errors)};
    }

    // Files of the user's, as the user's own or another user's.
    void plant(const std::vector<fs::path>& files, uid_t owner)
    {
        for (const fs::path& file : files) {
            fs::create_directories(file.parent_path());
            mkw::test::writeFile(file, "the user's own " + file.filename().string());
            mkw::test::giveTo(file, owner);
        }
    }

    mkw::test::TempFolder folder;
    const fs::path shared = folder / "tmp";
    const fs::path profile = folder / "profile";
    const fs::path project = folder / "project";
    const fs::path appData = profile / "AppData" / "Roaming";

    // The user the program runs as.
    const uid_t user = programUser();
};

// Files and folders of the user's whose names look like the program's temporary names (the forms of earlier
// versions among them), in every folder the program writes or sweeps, and another user's file of the program's very
// form: not one is removed or changed by a start of the mail host, a save, a PDF export, a Seal Box protection and
// restoration, and a send.
TEST_F(UserFiles, TheProgramRemovesOnlyWhatItMade)
{
    const std::vector<fs::path> users = {profile / ".outbox-drafts",
                                         profile / ".mkw-tmp-backup",
                                         profile / "Documents" / ".outbox-backup",
                                         profile / "Documents" / ".outbox-notes1",
                                         profile / "Documents" / ".mkw-out-Draft1",
                                         profile / "Documents" / ".mkw-tmp-notes1",
                                         profile / "Outbox" / ".mkw-out-Draft1",
                                         appData / ".outbox-mail01",
                                         appData / ".mkw-tmp-backup",
                                         appData / ".mkw-out-notes1",
                                         appData / "MarkwardenTmp.notes1" / "notes.txt",
                                         appData / "Markwarden_TempData.backup" / "copy.docx",
                                         appData / ".MarkwardenTmp.notes2" / "notes.txt",
                                         appData / "mkw_temp" / "op-backup" / "copy.docx",
                                         appData / "mkw_certs" / ".outbox-certs1",
                                         appData / "mkw_certs" / ".mkw-out-keys01",
                                         project / ".outbox-backup",
                                         project / ".mkw-out-notes1",
                                         project / ".mkw-tmp-backup"};
    plant(users, user);
    for (const fs::path& file : users)
        mkw::test::giveTo(file.parent_path(), user);
    fs::permissions(appData / "mkw_temp", fs::perms::owner_all);
    if (mkw::test::canPlayOtherUsers()) {
        plant({project / (".mkw-tmp-" + mkw::json::unique_part()),
               profile / "Documents" / (".mkw-tmp-" + mkw::json::unique_part())},
              mkw::test::kOtherUser);
    }

    const auto profileTree = [&] { return mkw::test::fileTree(profile, programsOwn); };
    const std::string config = R"(registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" + kExample + "\"\n";
    const std::pair<const char*, std::string> steps[] = {
        {"start and quit", config + "register\nstart outlook\nadvance 600ms\nquit\n"},
        {"the road", road(project)},
    };
    for (const auto& [what, scenario] : steps) {
        SCOPED_TRACE(what);
        const FileTree profileBefore = profileTree();
        const FileTree projectBefore = mkw::test::fileTree(project);
        const ProgramOutcome outcome = run(scenario, profile);
        EXPECT_EQ(outcome.code, 0) << outcome.out << outcome.err;
        EXPECT_EQ(mkw::test::changedPaths(profileBefore, profileTree()), std::vector<std::string>{});
        std::vector<std::string> made;
        for (const std::string& path : mkw::test::changedPaths(projectBefore, mkw::test::fileTree(project)))
            if (path != "Report.docx" && path != "Report.pdf") made.push_back(path);
        EXPECT_EQ(made, std::vector<std::string>{});
    }
    EXPECT_TRUE(fs::exists(project / "Report.pdf"));
}

// A symbolic link in the place of the documents folder, the Outbox or the certificate folder leads outside the
// profile: what it points to stays as it is, the temporary names of the program's own form there too.
TEST_F(UserFiles, NoSweepFollowsALink)
{
    mkw::test::TempFolder outside;
    const std::pair<fs::path, const char*> links[] = {
        {profile / "Documents", "documents"}, {profile / "Outbox", "outbox"}, {appData / "mkw_certs", "certs"}};
    for (const auto& [place, name] : links) {
        const fs::path target = outside / name;
        plant(
            {target / (".mkw-tmp-" + mkw::json::unique_part()), target / ".mkw-tmp-K1ll3d", target / ".outbox-K1ll3d"},
            user);
        mkw::test::giveTo(target, user);
        fs::remove_all(place);
        fs::create_directory_symlink(target, place);
        mkw::test::giveTo(place, user);
    }
    fs::permissions(outside.path(), kReadableByOthers);
    const FileTree before = mkw::test::fileTree(outside.path());
    const ProgramOutcome outcome =
        run(R"(registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" + kExample +
                "\"\nregister\nstart outlook\nadvance 600ms\nquit\nstart word\nadvance 600ms\nquit\n",
            profile);
    EXPECT_EQ(outcome.code, 0) << outcome.out << outcome.err;
    EXPECT_EQ(mkw::test::changedPaths(before, mkw::test::fileTree(outside.path())), std::vector<std::string>{});
}

// An application-data folder that is a link to a folder of the user's own (roaming, redirected) is the user's
// folder: marking, the Seal Box and the send work there, and what they leave is their files alone. A link to another
// user's folder is refused, and said so.
TEST_F(UserFiles, ALinkedApplicationDataFolderOfTheUsersOwnWorks)
{
    const fs::path roaming = folder / "roaming";
    fs::create_directory(roaming);
    mkw::test::giveTo(roaming, user);
    fs::remove_all(appData);
    fs::create_directory_symlink(roaming, appData);
    mkw::test::giveTo(appData, user);
    const ProgramOutcome outcome = run(road(project), profile);
    EXPECT_EQ(outcome.code, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out.find("message-box"), std::string::npos) << outcome.out;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(roaming))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"Markwarden.json", "Markwarden.log", "MarkwardenUserData.json", "mkw_temp"}));
    EXPECT_TRUE(fs::is_empty(roaming / "mkw_temp"));

    if (!mkw::test::canPlayOtherUsers()) return;
    mkw::test::giveTo(roaming, mkw::test::kOtherUser);
    fs::permissions(roaming, fs::perms::all);
    const ProgramOutcome refused = run(road(project), profile);
    EXPECT_NE(refused.out.find("the folder for working files belongs to another user"), std::string::npos)
        << refused.out;
}

// A lock another user holds on the shared temporary folder, the profile's folders or a folder the user saves into
// (the user's own, which others may read) makes no run wait: a run without a profile, and the road in a profile.
TEST_F(UserFiles, AnotherUsersLockMakesNoRunWait)
{
    std::vector<std::unique_ptr<mkw::test::ChildAtWork>> holders;
    for (const fs::path& locked :
         {shared, project, profile, profile / "Documents", profile / "Outbox", appData, appData / "mkw_certs"}) {
        fs::create_directories(locked);
        if (locked != shared) {
            fs::permissions(locked, kReadableByOthers);
            mkw::test::giveTo(locked, user);
        }
        holders.push_back(std::make_unique<mkw::test::ChildAtWork>([&] { return lockedByAnother(locked); }));
        ASSERT_EQ(holders.back()->answer(), "held") << locked;
    }
    const ProgramOutcome temporary =
        run(R"(registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" + kExample +
                "\"\nregister\nstart outlook\nadvance 600ms\nnew-mail Plain\nadvance 1100ms\nquit\n",
            std::nullopt);
    EXPECT_EQ(temporary.code, 0) << temporary.out << temporary.err;
    const ProgramOutcome inProfile = run(road(project), profile);
    EXPECT_EQ(inProfile.code, 0) << inProfile.out << inProfile.err;
}

// A folder the user names as a run's profile is the user's to keep: a run without a profile removes neither one
// named like a temporary profile, nor a temporary profile that a killed run left once a run opened it as its own.
// Only the profiles the program made for runs that are gone go.
TEST_F(UserFiles, AProfileOfItsOwnIsNeverRemoved)
{
    const fs::path named = shared / "mkw-profile-keep01";
    ASSERT_EQ(run("echo kept\n", named).code, 0);
    const auto killedRunsProfile = [&] {
        mkw::test::ChildAtWork killed([&] {
            if (!mkw::test::becomeUser(user)) return std::string("not the user");
            ::setenv("TMPDIR", shared.c_str(), 1);
            static const auto made = mkw::sim::Profile::createTemporary();
            return made->root().string();
        });
        return fs::path(killed.answer());
    };
    const fs::path reopened = killedRunsProfile();
    ASSERT_TRUE(fs::exists(reopened / "registry.txt")) << reopened;
    const ProgramOutcome opened = run("echo reopened\n", reopened);
    ASSERT_EQ(opened.code, 0) << opened.out << opened.err;
    const fs::path leftOver = killedRunsProfile();
    ASSERT_TRUE(fs::exists(leftOver / "registry.txt")) << leftOver;

    const ProgramOutcome temporary = run("echo temporary\n", std::nullopt);
    EXPECT_EQ(temporary.code, 0) << temporary.out << temporary.err;
    EXPECT_TRUE(fs::exists(named / "registry.txt"));
    EXPECT_TRUE(fs::exists(reopened / "registry.txt"));
    EXPECT_FALSE(fs::exists(leftOver));
}

} // namespace
