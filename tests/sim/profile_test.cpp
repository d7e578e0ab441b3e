#include "sim/profile.hpp"
#include "support/child_at_work.hpp"
#include "support/test_files.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace mkw::platform;
using mkw::sim::Profile;

TEST(Profile, ResolvesTheThreeFoldersInsideItselfAndCanFailOnDemand)
{
    std::filesystem::path root;
    {
        auto profile = Profile::createTemporary();
        root = profile->root();
        for (int csidl : {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PERSONAL}) {
            auto folder = profile->folderPath(csidl);
            ASSERT_TRUE(folder) << csidl;
            EXPECT_TRUE(std::filesystem::is_directory(*folder));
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
        EXPECT_TRUE(std::filesystem::exists(root / "registry.txt"));
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

// Opening a profile is the start of a host: the temporary files a host killed while it wrote the registry, a document
// or a message left in the profile's folders are swept then; the user's files stay.
TEST(Profile, OpeningItSweepsWhatKilledHostsLeft)
{
    mkw::test::TempFolder root;
    const std::string leftovers[] = {".mkw-tmp-K1ll3d", "Documents/.mkw-tmp-K1ll3d", "Outbox/.mkw-tmp-K1ll3d",
                                     "Outbox/.outbox-K1ll3d"};
    std::filesystem::create_directories(root / "Documents");
    std::filesystem::create_directories(root / "Outbox");
    for (const std::string& leftover : leftovers)
        mkw::test::writeFile(root / leftover, "half written");
    mkw::test::writeFile(root / "Documents" / "report.docx", "the user's");
    Profile profile(root.path());
    for (const std::string& leftover : leftovers)
        EXPECT_FALSE(std::filesystem::exists(root / leftover)) << leftover;
    EXPECT_EQ(mkw::test::readFile(root / "Documents" / "report.docx"), "the user's");
}

// A run's temporary profile is removed when the run ends, and also when it is killed: by the next run that makes
// one, never while its own run lives.
TEST(Profile, ATemporaryProfileOfAKilledRunGoesWithTheNextOne)
{
    // A system temporary folder of the test's own: the runs of other tests make their profiles in the shared one.
    mkw::test::TempFolder temporary;
    const char* const before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    ::setenv("TMPDIR", temporary.path().c_str(), 1);
    struct Restore {
        bool had;
        std::string value;
        ~Restore() { had ? ::setenv("TMPDIR", value.c_str(), 1) : ::unsetenv("TMPDIR"); }
    } restore{before != nullptr, saved};

    mkw::test::ChildAtWork run([] {
        static const auto profile = Profile::createTemporary();
        return profile->root().string();
    });
    const std::string root = run.answer();
    ASSERT_EQ(std::filesystem::path(root).parent_path(), temporary.path());
    ASSERT_TRUE(std::filesystem::is_directory(root));

    Profile::createTemporary();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(root) / "registry.txt")) << "its run lives";
    run.kill();
    Profile::createTemporary();
    EXPECT_FALSE(std::filesystem::exists(root));
}

} // namespace
