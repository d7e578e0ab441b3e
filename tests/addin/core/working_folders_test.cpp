// Working folders: a lock inside each for as long as its operation lives, and the sweep that removes what a killed
// operation left, never a live folder of this process or another, never through a symbolic link.
#include "add_in_fixture.hpp"
#include "addin/core/private_temp_folder.hpp"
#include "addin/core/working_folders.hpp"
#include "support/child_at_work.hpp"
#include "support/test_files.hpp"

#include "json/temporary_file.hpp"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mkw::addin::PrivateTempFolder;
using mkw::test::readFile;
using mkw::test::writeFile;

// A folder as an operation that was killed leaves it: its lock file unlocked, a copy inside.
fs::path leftBehind(const fs::path& parent, const std::string& name, bool withLock = true)
{
    fs::create_directories(parent / name / "sub");
    if (withLock) writeFile(parent / name / ".lock", "");
    writeFile(parent / name / "copy.docx", "classified");
    writeFile(parent / name / "sub" / "inner", "classified");
    return parent / name;
}

// Another process that holds a folder's lock until it is killed.
std::string holdLock(const fs::path& lockFile)
{
    const int fd = ::open(lockFile.c_str(), O_RDWR);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? "held" : "not held";
}

TEST(WorkingFolder, HoldsItsLockWhileItLivesAndGoesWithEverythingInIt)
{
    mkw::test::TempFolder parent;
    fs::path made;
    {
        PrivateTempFolder folder(parent.path(), "op-");
        made = folder.path();
        EXPECT_EQ(made.parent_path(), parent.path());
        EXPECT_EQ(made.filename().string().size(), 9u);
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
        writeFile(made / "copy", "x");
        fs::create_directory(made / "sub");
        writeFile(made / "sub" / "inner", "x");
        const int fd = ::open((made / ".lock").c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the lock is held";
        ::close(fd);
    }
    EXPECT_FALSE(fs::exists(made));
}

// What a sweep removes and what it leaves, in one parent.
TEST(WorkingFolder, SweepRemovesOnlyFoldersNoLiveOperationHolds)
{
    mkw::test::TempFolder parent;
    mkw::test::TempFolder elsewhere;
    const fs::path killed = leftBehind(parent.path(), "op-Kill3d");
    const fs::path olderVersion = leftBehind(parent.path(), "op-0ld000", false);
    const fs::path heldByAnother = leftBehind(parent.path(), "op-Other1");
    const fs::path otherName = leftBehind(parent.path(), "op-toolong7");
    const fs::path otherPrefix = leftBehind(parent.path(), "xx-Kill3d");
    const fs::path target = leftBehind(elsewhere.path(), "target");
    fs::create_directory_symlink(target, parent / "op-L1nked");
    const fs::path linkedOut = leftBehind(parent.path(), "op-L1nkIn");
    fs::create_directory_symlink(target, linkedOut / "out");
    fs::create_symlink(target / "copy.docx", linkedOut / "file");
    writeFile(parent / "op-NotDir", "a file of that form");
    // Where earlier versions made a folder before it took its name, with and without its lock.
    const fs::path staged = leftBehind(parent.path(), ".op-St4g3d");
    const fs::path stagedBare = leftBehind(parent.path(), ".op-St4g3e", false);
    fs::create_directory_symlink(target, parent / ".op-L1nked");

    mkw::test::ChildAtWork other([&] { return holdLock(heldByAnother / ".lock"); });
    ASSERT_EQ(other.answer(), "held");
    PrivateTempFolder live(parent.path(), "op-");
    writeFile(live.path() / "copy", "in use");
    PrivateTempFolder::sweep(parent.path(), "op-");

    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(olderVersion));
    EXPECT_FALSE(fs::exists(linkedOut));
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_FALSE(fs::exists(stagedBare));
    EXPECT_TRUE(fs::is_symlink(parent / ".op-L1nked"));
    EXPECT_EQ(readFile(heldByAnother / "copy.docx"), "classified");
    EXPECT_EQ(readFile(live.path() / "copy"), "in use");
    EXPECT_TRUE(fs::exists(otherName / "copy.docx"));
    EXPECT_TRUE(fs::exists(otherPrefix / "copy.docx"));
    EXPECT_TRUE(fs::is_symlink(parent / "op-L1nked"));
    EXPECT_EQ(readFile(target / "copy.docx"), "classified") << "no link is followed";
    EXPECT_EQ(readFile(target / "sub" / "inner"), "classified");
    EXPECT_EQ(readFile(parent / "op-NotDir"), "a file of that form");
}

// A folder is made and locked while its maker holds the parent: a sweep never takes one that is being made, and one
// whose maker was killed before it was locked goes with the next sweep.
TEST(WorkingFolder, AFolderBeingMadeIsNeverSweptAndOneWhoseMakerWasKilledIs)
{
    mkw::test::TempFolder parent;
    // What a maker does up to the moment its folder is made, not yet locked.
    mkw::test::ChildAtWork maker([&] {
        static mkw::json::FolderLock held(parent.path(), false);
        held.share();
        return ::mkdir((parent.path() / "op-M4k1ng").c_str(), 0700) == 0 ? "made" : "not made";
    });
    ASSERT_EQ(maker.answer(), "made");

    PrivateTempFolder::sweep(parent.path(), "op-");
    {
        PrivateTempFolder another(parent.path(), "op-");
        EXPECT_TRUE(fs::exists(parent / "op-M4k1ng")) << "a folder being made is not swept";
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
    leftBehind(target, "op-Kill3d");
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::create_directory_symlink(target, parent / "mkw_temp");

    PrivateTempFolder::sweep(parent / "mkw_temp", "op-");
    EXPECT_EQ(readFile(target / "op-Kill3d" / "copy.docx"), "classified");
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
    EXPECT_EQ(inTarget, std::vector<std::string>{"op-Kill3d"});
}

// A new folder sweeps its kind first: what a killed operation left goes before the next one of its kind begins.
TEST(WorkingFolder, ANewFolderSweepsItsParentFirst)
{
    mkw::test::TempFolder parent;
    const fs::path killed = leftBehind(parent.path(), "Markwarden_TempData.aB3dE9");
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

using WorkingFolders = AddInTest;

// Every host sweeps every kind when the add-in starts, and the temporary files of the add-in's folders: the
// application-data folder (the configuration copy, the per-user data file) and the certificate folder.
TEST_F(WorkingFolders, StartUpSweepsEveryKind)
{
    const fs::path appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    const fs::path copies = leftBehind(appData, "Markwarden_TempData.xY12zz");
    const fs::path staged = leftBehind(appData, ".MarkwardenTmp.xY12zz");
    const fs::path sealbox = leftBehind(appData / "mkw_temp", "op-xY12zz");
    fs::create_directories(appData / "mkw_certs");
    const fs::path files[] = {appData / ".mkw-tmp-xY12zz", appData / "mkw_certs" / ".mkw-tmp-xY12zz"};
    for (const fs::path& file : files)
        writeFile(file, "half written");
    mkw::addin::TAddInModule module;
    module.OnConnection(word);
    for (const fs::path& left : {copies, staged, sealbox, files[0], files[1]})
        EXPECT_FALSE(fs::exists(left)) << left;
    module.OnDisconnection();
}

// Each new operation sweeps every kind before its folder is made, not only its own.
TEST_F(WorkingFolders, ANewOperationSweepsEveryKind)
{
    const fs::path appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    const fs::path copies = leftBehind(appData, "Markwarden_TempData.xY12zz");
    const fs::path sealbox = leftBehind(appData / "mkw_temp", "op-xY12zz");
    mkw::addin::WorkingFolder folder(mkw::addin::kSealboxFolders);
    EXPECT_EQ(folder.path().parent_path(), appData / "mkw_temp");
    EXPECT_FALSE(fs::exists(copies));
    EXPECT_FALSE(fs::exists(sealbox));
}

} // namespace
