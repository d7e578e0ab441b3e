#include "sim/profile.hpp"
#include "support/child_at_work.hpp"
#include "support/ends_well.hpp"
#include "support/other_users.hpp"
#include "support/test_files.hpp"

#include "json/unique_name.hpp"
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace mkw::platform;
using mkw::sim::Profile;

// A temporary file's name, as a host makes it.
std::string temporaryName()
{
    return ".mkw-tmp-" + mkw::json::unique_part();
}

// The system's temporary folder of the test's own for as long as it lives: the runs of other tests make their
// profiles in the shared one.
class OwnTemporaryFolder {
public:
    OwnTemporaryFolder()
    {
        const char* before = std::getenv("TMPDIR");
        had_ = before != nullptr;
        if (had_) saved_ = before;
        ::setenv("TMPDIR", folder_.path().c_str(), 1);
    }
    ~OwnTemporaryFolder() { had_ ? ::setenv("TMPDIR", saved_.c_str(), 1) : ::unsetenv("TMPDIR"); }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;
    const fs::path& path() const { return folder_.path(); }

private:
    mkw::test::TempFolder folder_;
    bool had_ = false;
    std::string saved_;
};

TEST(Profile, ResolvesTheThreeFoldersInsideItselfAndCanFailOnDemand)
{
    fs::path root;
    {
        auto profile = Profile::createTemporary();
        root = profile->root();
        for (int csidl : {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PERSONAL}) {
            auto folder = profile->folderPath(csidl);
            ASSERT_TRUE(folder) << csidl;
            EXPECT_TRUE(fs::is_directory(*folder));
            EXPECT_EQ(folder->string().rfind(root.string(), 0), 0u);
        }
        EXPECT_EQ(profile->folderPath(CSIDL_APPDATA), root / "AppData" / "Roaming");
        EXPECT_EQ(profile->folderPath(CSIDL_LOCAL_APPDATA), root / "AppData" / "Local");
        EXPECT_EQ(profile->folderPath(CSIDL_PERSONAL), root / "Documents");
        EXPECT_EQ(profile->folderPath(36), std::nullopt); // a folder the profile does not have

        profile->setFolderResolvable(CSIDL_APPDATA, false);
        EXPECT_EQ(profile->folderPath(CSIDL_APPDATA), std::nullopt);
        EXPECT_TRUE(profile->folderPath(CSIDL_PERSONAL));
        profile->setFolderResolvable(CSIDL_APPDATA, true);
        EXPECT_TRUE(profile->folderPath(CSIDL_APPDATA));
        EXPECT_TRUE(fs::exists(root / "registry.txt"));
    }
    EXPECT_FALSE(fs::exists(root));
}

// Opening a profile is the start of a host: the temporary files a host killed while it wrote the registry, a document
// or a message left in the profile's folders are swept then, and in the Outbox those of the forms earlier versions
// wrote there. The user's files stay, whatever their names look like.
TEST(Profile, OpeningItSweepsWhatKilledHostsLeftAndNothingOfTheUsers)
{
    mkw::test::TempFolder root;
    fs::create_directories(root / "Documents");
    fs::create_directories(root / "Outbox");
    const std::string leftovers[] = {temporaryName(), "Documents/" + temporaryName(), "Outbox/" + temporaryName(),
                                     "Outbox/.outbox-K1ll3d", "Outbox/.mkw-tmp-K1ll3d"};
    const std::string users[] = {".outbox-drafts",           ".mkw-tmp-notes1",           "Documents/.outbox-backup",
                                 "Documents/.outbox-notes1", "Documents/.mkw-out-Draft1", "Documents/.mkw-tmp-backup",
                                 "Documents/report.docx",    "Outbox/.mkw-out-Draft1"};
    for (const std::string& leftover : leftovers)
        mkw::test::writeFile(root / leftover, "half written");
    for (const std::string& file : users)
        mkw::test::writeFile(root / file, "the user's");
    Profile profile(root.path());
    for (const std::string& leftover : leftovers)
        EXPECT_FALSE(fs::exists(root / leftover)) << leftover;
    for (const std::string& file : users)
        EXPECT_EQ(mkw::test::readFile(root / file), "the user's") << file;
}

// A symbolic link in the place of the documents folder or the Outbox is never swept through: what it points to stays
// as it is.
TEST(Profile, OpeningItNeverSweepsThroughALink)
{
    mkw::test::TempFolder root;
    mkw::test::TempFolder outside;
    std::vector<fs::path> targets;
    for (const char* folder : {"Documents", "Outbox"}) {
        fs::create_directory(outside / folder);
        for (const std::string& name : {temporaryName(), std::string(".outbox-K1ll3d"), std::string(".mkw-tmp-K1ll3d")})
            targets.push_back(outside.write(std::string(folder) + "/" + name, "not the profile's"));
        fs::create_directory_symlink(outside / folder, root / folder);
    }
    Profile profile(root.path());
    for (const fs::path& target : targets)
        EXPECT_EQ(mkw::test::readFile(target), "not the profile's") << target;
}

// A run's temporary profile is removed when the run ends, and also when it is killed: by the next run that makes
// one, never while its own run lives.
TEST(Profile, ATemporaryProfileOfAKilledRunGoesWithTheNextOne)
{
    OwnTemporaryFolder temporary;
    mkw::test::ChildAtWork run([] {
        static const auto profile = Profile::createTemporary();
        return profile->root().string();
    });
    const std::string root = run.answer();
    ASSERT_EQ(fs::path(root).parent_path(), temporary.path());
    ASSERT_TRUE(fs::is_directory(root));

    Profile::createTemporary();
    EXPECT_TRUE(fs::exists(fs::path(root) / "registry.txt")) << "its run lives";
    run.kill();
    Profile::createTemporary();
    EXPECT_FALSE(fs::exists(root));
}

// A folder opened as a profile of its own is the user's: none is ever removed as a temporary profile, whatever its
// name, while a run uses it or after; nor is a temporary profile once a run opened it as its own, whether its maker
// was killed or ends afterwards.
TEST(Profile, AProfileOfItsOwnIsNeverRemoved)
{
    OwnTemporaryFolder temporary;
    {
        Profile kept(temporary.path() / "mkw-profile-keep01");
    }
    mkw::test::ChildAtWork using02([&] {
        static Profile inUse(temporary.path() / "mkw-profile-keep02");
        return "open";
    });
    ASSERT_EQ(using02.answer(), "open");
    mkw::test::ChildAtWork killedRun([] {
        static const auto profile = Profile::createTemporary();
        return profile->root().string();
    });
    killedRun.kill();
    {
        Profile reopened(killedRun.answer());
    }
    fs::path liveRoot;
    {
        auto live = Profile::createTemporary();
        liveRoot = live->root();
        Profile alsoOpened(liveRoot);
    }

    Profile::createTemporary();
    for (const fs::path& root : {temporary.path() / "mkw-profile-keep01", temporary.path() / "mkw-profile-keep02",
                                 fs::path(killedRun.answer()), liveRoot})
        EXPECT_TRUE(fs::exists(root / "registry.txt")) << root;
}

// Nobody else's lock on the system's temporary folder (another user's, when the test can play one) makes a run wait
// for its profile.
TEST(Profile, NoLockOfAnothersMakesARunWaitForItsProfile)
{
    OwnTemporaryFolder temporary;
    fs::permissions(temporary.path(), fs::perms::all | fs::perms::sticky_bit);
    mkw::test::ChildAtWork other([&] {
        if (!mkw::test::becomeUser(mkw::test::kOtherUser)) return "not another user";
        const int fd = ::open(temporary.path().c_str(), O_RDONLY | O_DIRECTORY);
        return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? "held" : "not held";
    });
    ASSERT_EQ(other.answer(), "held");
    EXPECT_TRUE(mkw::test::endsWell([] { return fs::exists(Profile::createTemporary()->root() / "registry.txt"); }));
}

} // namespace
