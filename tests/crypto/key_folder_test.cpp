// The key folder and key file lookup, in a fresh temporary folder.
#include "crypto/key_folder.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace mkw {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary root holding appdata/MarkwardenEcc and work. The host's local
// app data source points at that appdata, and the current folder is work, so bare names given to
// FindKeyFile resolve there. The Keys folder itself is not made here; a test that needs it calls
// EccKeyFolder first.
class KeyFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mkw_key_folder_XXXXXX";
        // mkdtemp fills in the X's in place, so pattern then holds the created folder's path. A
        // failed ASSERT in SetUp stops the test before anything else touches the file system.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "appdata" / "MarkwardenEcc");
        fs::create_directories(root_ / "work");
        // The source in effect before the test is kept only here, so TearDown restores it even
        // when a test swaps the source again.
        previous_source_ = SetEccLocalAppDataSource([this] { return root_ / "appdata"; });
        previous_cwd_ = fs::current_path();
        fs::current_path(root_ / "work");
    }
    void TearDown() override
    {
        // The old current folder is restored before remove_all, so the process is not left inside
        // the folder being deleted.
        fs::current_path(previous_cwd_);
        SetEccLocalAppDataSource(previous_source_);
        fs::remove_all(root_);
    }
    // The content does not matter, only that a regular file exists. The temporary stream closes at
    // the end of the statement.
    static void touch(const fs::path& path) { std::ofstream(path) << "key"; }
    fs::path keys() const { return root_ / "appdata" / "MarkwardenEcc" / "Keys"; }

    fs::path root_;
    fs::path previous_cwd_;
    EccFolderSource previous_source_;
};

TEST_F(KeyFolderTest, FolderIsCreatedPrivateAndKept)
{
    const fs::path folder = EccKeyFolder();
    // Appending an empty element gives the path a trailing separator, so the folder comes back
    // ready for a file name to be appended.
    EXPECT_EQ(folder, keys() / "");
    EXPECT_EQ(folder.string().back(), '/');
    struct stat info {};
    ASSERT_EQ(::stat(keys().c_str(), &info), 0);
    // Only the permission bits are compared: the folder must be readable, writable and searchable
    // by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    fs::remove(keys());
    EXPECT_EQ(EccKeyFolder(), folder); // kept, not worked out again
}

TEST_F(KeyFolderTest, MissingParentIsNotCreated)
{
    SetEccLocalAppDataSource([this] { return root_ / "elsewhere"; });
    // A path is still returned when the parent is absent, but the next check shows that neither
    // the parent nor anything under it is made.
    EXPECT_EQ(EccKeyFolder(), root_ / "elsewhere" / "MarkwardenEcc" / "Keys" / "");
    EXPECT_FALSE(fs::exists(root_ / "elsewhere"));
}

TEST_F(KeyFolderTest, EnvironmentStandsInForTheHost)
{
    // The helper keeps "unset" apart from "set to empty", so the end of the test can restore each
    // variable exactly.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto local = saved("LOCALAPPDATA"), roaming = saved("APPDATA");
    SetEccLocalAppDataSource([] { return fs::path(); }); // the host cannot say
    ::unsetenv("LOCALAPPDATA");
    ::setenv("APPDATA", (root_ / "roaming").c_str(), 1);
    // When the host gives an empty path and LOCALAPPDATA is unset, APPDATA is used.
    EXPECT_EQ(EccKeyFolder(), root_ / "roaming" / "MarkwardenEcc" / "Keys" / "");
    // The source is set again before each check because the folder is kept after the first call.
    // The differing results show that setting the source drops the kept value.
    SetEccLocalAppDataSource([] { return fs::path(); });
    ::setenv("LOCALAPPDATA", (root_ / "local").c_str(), 1);
    // APPDATA is still set from above, so this shows that LOCALAPPDATA wins when both are present.
    EXPECT_EQ(EccKeyFolder(), root_ / "local" / "MarkwardenEcc" / "Keys" / "");
    SetEccLocalAppDataSource([] { return fs::path(); });
    ::unsetenv("LOCALAPPDATA");
    ::unsetenv("APPDATA");
    EXPECT_EQ(EccKeyFolder(), fs::path()); // unresolved: no folder at all rather than a relative one
    // Variables that were unset before the test were already unset above, so only values that
    // existed are put back.
    for (const auto& [name, value] : {std::pair{"LOCALAPPDATA", local}, std::pair{"APPDATA", roaming}})
        if (value) ::setenv(name, value->c_str(), 1);
}

TEST_F(KeyFolderTest, FindsByNameExtensionOrSingleMatch)
{
    touch("alice.public");
    touch("bob.private");
    touch("carol");
    fs::path name = "carol";
    EXPECT_TRUE(FindKeyFile(name, false));
    EXPECT_EQ(name, "carol");
    name = "alice";
    // An added .public extension leaves the name relative, as given.
    EXPECT_TRUE(FindKeyFile(name, false));
    EXPECT_EQ(name, "alice.public");
    name = "bo";
    // A prefix with one match among .private files yields an absolute path. A failed lookup leaves
    // the name as it was.
    EXPECT_TRUE(FindKeyFile(name, true));
    EXPECT_EQ(name, root_ / "work" / "bob.private");
    name = "bo";
    EXPECT_FALSE(FindKeyFile(name, false)); // wrong extension
    EXPECT_EQ(name, "bo");
}

TEST_F(KeyFolderTest, AmbiguousHereFallsBackToTheKeyFolder)
{
    EccKeyFolder();
    touch("x1.public");
    touch("x2.public");
    touch(keys() / "x9.public");
    fs::path name = "x";
    // Two matches in the current folder make the lookup ambiguous there, so the key folder is
    // searched, where x9 is the only match.
    EXPECT_TRUE(FindKeyFile(name, false));
    EXPECT_EQ(name, keys() / "x9.public");

    touch(keys() / "x8.public");
    name = "x";
    // With two matches in the key folder too, nothing is chosen.
    EXPECT_FALSE(FindKeyFile(name, false));
    EXPECT_EQ(name, "x");
}

TEST_F(KeyFolderTest, SkipsHiddenFilesAndFolders)
{
    EccKeyFolder();
    touch(".y1.public");
    fs::create_directory("y2.public");
    touch(keys() / "Y3.PUBLIC"); // letter case is ignored, as on the key files' home platform
    fs::path name = "y";
    // The hidden file and the directory in work are not candidates, so work has no match, and the
    // uppercase file in the key folder matches "y".
    EXPECT_TRUE(FindKeyFile(name, false));
    EXPECT_EQ(name, keys() / "Y3.PUBLIC");
}

TEST_F(KeyFolderTest, NamesFromOutsideMustBePlain)
{
    fs::create_directory("sub");
    touch("sub/zed.public");
    touch("star*.public");
    // Each of these names is refused from outside, even where a file would match, such as
    // sub/zed.public and star*.public. The refused cases are separators, parent or current
    // references, and wildcard characters.
    for (const char* bad : {"sub/zed", "sub/z", "../work/sub/zed", "star*", "s?ar", "..", "."}) {
        fs::path name = bad;
        EXPECT_FALSE(FindKeyFile(name, false, KeyNameOrigin::Outside)) << bad;
        EXPECT_EQ(name, bad);
    }
    fs::path local = "sub/z";
    // The same subfolder prefix is allowed when the name is local, and its single match comes back
    // absolute.
    EXPECT_TRUE(FindKeyFile(local, false, KeyNameOrigin::Local));
    EXPECT_EQ(local, fs::absolute("sub/zed.public"));
}

} // namespace
} // namespace mkw
