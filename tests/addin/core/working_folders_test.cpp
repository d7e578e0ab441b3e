// Working folders: each held by its operation for as long as it lives, and the sweep that removes what a killed
// operation left: never a live folder of this process or another, never a folder of the user's that merely looks
// like one, never through a symbolic link, and never after waiting for anybody's lock.
#include "add_in_fixture.hpp"
#include "addin/core/private_temp_folder.hpp"
#include "addin/core/working_folders.hpp"
#include "support/child_at_work.hpp"
#include "support/ends_well.hpp"
#include "support/other_users.hpp"
#include "support/test_files.hpp"

#include "json/temporary_file.hpp"
#include "json/unique_name.hpp"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mkw::addin::PrivateTempFolder;
using mkw::test::readFile;
using mkw::test::writeFile;

// A folder of that name with copies inside, as an operation leaves it; with the lock file earlier versions made
// when withLock.
fs::path leftBehind(const fs::path& parent, const std::string& name, bool withLock = false)
{
    fs::create_directories(parent / name / "sub");
    if (withLock) writeFile(parent / name / ".lock", "");
    writeFile(parent / name / "copy.docx", "classified");
    writeFile(parent / name / "sub" / "inner", "classified");
    return parent / name;
}

// A working folder's name of the prefix, as the add-in makes it.
std::string madeName(const std::string& prefix)
{
    return prefix + mkw::json::unique_part();
}

// What another process holds until it is killed: the file or folder, locked.
std::string holdLock(const fs::path& entry)
{
    const int fd = ::open(entry.c_str(), O_RDONLY);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? "held" : "not held";
}

TEST(WorkingFolder, IsHeldWhileItLivesAndGoesWithEverythingInIt)
{
    mkw::test::TempFolder parent;
    fs::path made;
    {
        PrivateTempFolder folder(parent.path(), "op-");
        made = folder.path();
        EXPECT_EQ(made.parent_path(), parent.path());
        const std::string name = made.filename().string();
        ASSERT_TRUE(name.starts_with("op-")) << name;
        EXPECT_TRUE(mkw::json::is_unique_part(name.substr(3))) << name;
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
        writeFile(made / "copy", "x");
        fs::create_directory(made / "sub");
        writeFile(made / "sub" / "inner", "x");
        const int fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the folder is held";
        ::close(fd);
    }
    EXPECT_FALSE(fs::exists(made));
}

// What a sweep removes and what it leaves, in one parent.
TEST(WorkingFolder, SweepRemovesOnlyFoldersNoLiveOperationHolds)
{
    mkw::test::TempFolder parent;
    mkw::test::TempFolder elsewhere;
    const fs::path killed = leftBehind(parent.path(), madeName("op-"));
    const fs::path heldByAnother = leftBehind(parent.path(), madeName("op-"));
    // Of the earlier form: a killed operation's (it has the lock file), a live one's, the user's own.
    const fs::path earlierKilled = leftBehind(parent.path(), "op-Kill3d", true);
    const fs::path earlierLive = leftBehind(parent.path(), "op-L1ve00", true);
    const fs::path usersOwn = leftBehind(parent.path(), "op-backup");
    const fs::path staged = leftBehind(parent.path(), ".op-St4g3d", true);
    const fs::path stagedLookalike = leftBehind(parent.path(), ".op-notes1");
    const fs::path otherName = leftBehind(parent.path(), "op-0000000000000000");
    const fs::path otherPrefix = leftBehind(parent.path(), "xx-" + mkw::json::unique_part());
    const fs::path anotherUsers = leftBehind(parent.path(), madeName("op-"));
    mkw::test::giveTo(anotherUsers, mkw::test::kOtherUser);
    const fs::path target = leftBehind(elsewhere.path(), "target", true);
    const std::string linkedNames[] = {madeName("op-"), "op-L1nked", ".op-L1nked"};
    for (const std::string& name : linkedNames)
        fs::create_directory_symlink(target, parent / name);
    const fs::path linkedOut = leftBehind(parent.path(), madeName("op-"));
    fs::create_directory_symlink(target, linkedOut / "out");
    fs::create_symlink(target / "copy.docx", linkedOut / "file");
    const std::string fileOfTheForm = madeName("op-");
    writeFile(parent / fileOfTheForm, "a file of that form");

    mkw::test::ChildAtWork other([&] { return holdLock(heldByAnother); });
    ASSERT_EQ(other.answer(), "held");
    mkw::test::ChildAtWork earlier([&] { return holdLock(earlierLive / ".lock"); });
    ASSERT_EQ(earlier.answer(), "held");
    PrivateTempFolder live(parent.path(), "op-");
    writeFile(live.path() / "copy", "in use");
    PrivateTempFolder::sweep(parent.path(), "op-");

    for (const fs::path& gone : {killed, earlierKilled, staged, linkedOut})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const fs::path& kept : {heldByAnother, earlierLive, usersOwn, stagedLookalike, otherName, otherPrefix})
        EXPECT_EQ(readFile(kept / "copy.docx"), "classified") << kept;
    EXPECT_EQ(fs::exists(anotherUsers), mkw::test::canPlayOtherUsers());
    EXPECT_EQ(readFile(live.path() / "copy"), "in use");
    for (const std::string& name : linkedNames)
        EXPECT_TRUE(fs::is_symlink(parent / name)) << name;
    EXPECT_EQ(readFile(target / "copy.docx"), "classified") << "no link is followed";
    EXPECT_EQ(readFile(target / "sub" / "inner"), "classified");
    EXPECT_TRUE(fs::exists(target / ".lock"));
    EXPECT_EQ(readFile(parent / fileOfTheForm), "a file of that form");
}

// A folder being made is held from its first moment: a sweep never takes it from a live maker, and one whose maker
// was killed (after making it, with or without holding it) goes with the next sweep.
TEST(WorkingFolder, AFolderBeingMadeIsNeverSweptAndOneWhoseMakerWasKilledIs)
{
    mkw::test::TempFolder parent;
    const std::string making = madeName("op-");
    const std::string neverHeld = madeName("op-");
    // What a maker does up to the moment its folder is made and held, nothing in it yet.
    mkw::test::ChildAtWork maker([&] {
        if (::mkdir((parent / making).c_str(), 0700) != 0) return std::string("not made");
        return holdLock(parent / making);
    });
    ASSERT_EQ(maker.answer(), "held");
    ASSERT_EQ(::mkdir((parent / neverHeld).c_str(), 0700), 0);

    PrivateTempFolder::sweep(parent.path(), "op-");
    {
        PrivateTempFolder another(parent.path(), "op-");
        EXPECT_TRUE(fs::exists(parent / making)) << "a folder being made is not swept";
        EXPECT_FALSE(fs::exists(parent / neverHeld));
    }
    maker.kill();
    PrivateTempFolder::sweep(parent.path(), "op-");
    EXPECT_TRUE(fs::is_empty(parent.path()));
}

// A parent that is a symbolic link, or another user's folder, is refused: no sweep takes anything in or through it,
// no folder is made in it, and no mode is changed through the link; the refusal says why.
TEST(WorkingFolder, AParentThatIsASymbolicLinkIsRefused)
{
    mkw::test::TempFolder elsewhere;
    mkw::test::TempFolder parent;
    const fs::path target = elsewhere.path();
    const std::string leftName = madeName("op-");
    leftBehind(target, leftName);
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::create_directory_symlink(target, parent / "mkw_temp");

    PrivateTempFolder::sweep(parent / "mkw_temp", "op-");
    EXPECT_EQ(readFile(target / leftName / "copy.docx"), "classified");
    try {
        PrivateTempFolder folder(parent / "mkw_temp", "op-");
        ADD_FAILURE() << "a folder was made through the link";
    } catch (const fs::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("is a symbolic link, which the add-in never follows"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(mkw::addin::makeOwnerOnlyFolder(parent / "mkw_temp"), 0);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::vector<std::string> inTarget;
    for (const auto& entry : fs::directory_iterator(target))
        inTarget.push_back(entry.path().filename().string());
    EXPECT_EQ(inTarget, std::vector<std::string>{leftName});
}

// A new folder sweeps its kind first: what a killed operation left goes before the next one of its kind begins.
TEST(WorkingFolder, ANewFolderSweepsItsParentFirst)
{
    mkw::test::TempFolder parent;
    const fs::path killed = leftBehind(parent.path(), madeName("Markwarden_TempData."));
    PrivateTempFolder next(parent.path(), "Markwarden_TempData.");
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(next.path()));
}

// Processes that make and sweep folders of one kind at once, as hosts on one profile do: each folder stays usable
// for as long as its operation lives, whatever the others sweep meanwhile.
TEST(WorkingFolder, FoldersMadeWhileOthersSweepStayUsable)
{
    mkw::test::TempFolder parent;
    constexpr int kProcesses = 4;
    constexpr int kFoldersEach = 300;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int lost = 0;
            for (int i = 0; i < kFoldersEach; ++i) {
                try {
                    PrivateTempFolder folder(parent.path(), "op-");
                    const int fd = ::open((folder.path() / "copy").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                    if (fd < 0)
                        ++lost;
                    else
                        ::close(fd);
                } catch (const std::exception&) {
                    ++lost;
                }
            }
            ::_exit(lost == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a live folder was taken from its operation";
    }
    EXPECT_TRUE(fs::is_empty(parent.path()));
}

// Nobody else's lock on the parent (another user's, when the test can play one, on a folder others may read) makes
// the making of a folder or a sweep wait.
TEST(WorkingFolder, NoLockOfAnothersMakesAnOperationWait)
{
    mkw::test::TempFolder parent;
    fs::permissions(parent.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    mkw::test::ChildAtWork other([&] {
        if (!mkw::test::becomeUser(mkw::test::kOtherUser)) return std::string("not another user");
        return holdLock(parent.path());
    });
    ASSERT_EQ(other.answer(), "held");
    EXPECT_TRUE(mkw::test::endsWell([&] {
        PrivateTempFolder::sweep(parent.path(), "op-");
        const PrivateTempFolder folder(parent.path(), "op-");
        return fs::exists(folder.path());
    }));
}

using WorkingFolders = AddInTest;

// Every host sweeps every kind when the add-in starts, and the temporary files of the add-in's folders: the
// application-data folder (the configuration copy, the per-user data file) and the certificate folder, which also
// loses the temporary files of the earlier form. The user's files and folders that look like them stay.
TEST_F(WorkingFolders, StartUpSweepsEveryKindAndNothingOfTheUsers)
{
    const fs::path appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    fs::create_directories(appData / "mkw_certs");
    const fs::path gone[] = {leftBehind(appData, madeName("Markwarden_TempData.")),
                             leftBehind(appData, madeName("MarkwardenTmp.")),
                             leftBehind(appData, ".MarkwardenTmp.xY12zz", true),
                             leftBehind(appData / "mkw_temp", madeName("op-")),
                             leftBehind(appData / "mkw_temp", "op-xY12zz", true),
                             appData / (".mkw-tmp-" + mkw::json::unique_part()),
                             appData / "mkw_certs" / (".mkw-tmp-" + mkw::json::unique_part()),
                             appData / "mkw_certs" / ".mkw-tmp-xY12zz"};
    const fs::path users[] = {leftBehind(appData, "MarkwardenTmp.notes1"),
                              leftBehind(appData, "Markwarden_TempData.backup"),
                              leftBehind(appData / "mkw_temp", "op-backup"),
                              appData / ".mkw-tmp-backup",
                              appData / ".outbox-mail01",
                              appData / ".mkw-out-notes1",
                              appData / "mkw_certs" / ".outbox-certs1"};
    for (const fs::path& file : {gone[5], gone[6], gone[7], users[3], users[4], users[5], users[6]})
        writeFile(file, "half written, or the user's");
    mkw::addin::TAddInModule module;
    module.OnConnection(word);
    for (const fs::path& left : gone)
        EXPECT_FALSE(fs::exists(left)) << left;
    for (const fs::path& kept : users)
        EXPECT_TRUE(fs::exists(kept)) << kept;
    module.OnDisconnection();
}

// Each new operation sweeps every kind before its folder is made, not only its own.
TEST_F(WorkingFolders, ANewOperationSweepsEveryKind)
{
    const fs::path appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    const fs::path copies = leftBehind(appData, madeName("Markwarden_TempData."));
    const fs::path sealbox = leftBehind(appData / "mkw_temp", madeName("op-"));
    mkw::addin::WorkingFolder folder(mkw::addin::kSealboxFolders);
    EXPECT_EQ(folder.path().parent_path(), appData / "mkw_temp");
    EXPECT_FALSE(fs::exists(copies));
    EXPECT_FALSE(fs::exists(sealbox));
}

// The application-data folder as a link to a folder of the user's own (a roaming or redirected folder) is the
// folder the user has: working folders are made and swept in it. A certificate folder that is a link is never
// swept through.
TEST_F(WorkingFolders, ALinkedApplicationDataFolderOfTheUsersOwnIsTheUsersFolder)
{
    mkw::test::TempFolder roaming;
    const fs::path appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    fs::remove_all(appData);
    fs::create_directory_symlink(roaming.path(), appData);
    mkw::test::TempFolder certificates;
    fs::create_directory_symlink(certificates.path(), roaming / "mkw_certs");
    const fs::path killed = leftBehind(roaming.path(), madeName("MarkwardenTmp."));
    const fs::path notSwept = certificates / (".mkw-tmp-" + mkw::json::unique_part());
    writeFile(notSwept, "not behind a link");

    {
        mkw::addin::WorkingFolder folder(mkw::addin::kMarkingFolders);
        EXPECT_EQ(folder.path().parent_path(), fs::canonical(roaming.path()));
        EXPECT_FALSE(fs::exists(killed));
        mkw::addin::WorkingFolder sealbox(mkw::addin::kSealboxFolders);
        EXPECT_TRUE(fs::is_directory(roaming / "mkw_temp"));
    }
    mkw::addin::sweepWorkingFolders();
    EXPECT_TRUE(fs::exists(notSwept));
    EXPECT_TRUE(fs::is_symlink(appData));
    EXPECT_TRUE(fs::is_empty(roaming / "mkw_temp"));
}

} // namespace
