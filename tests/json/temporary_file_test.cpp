// Temporary files: each holds itself while it lives, so a sweep removes what a killed writer left and never what a
// live one, in this process or another, still writes; their names are of a form no user would choose, and a sweep
// takes nothing else, follows no link and waits for nobody.
#include "support.hpp"
#include "support/child_at_work.hpp"
#include "support/ends_well.hpp"
#include "support/other_users.hpp"

#include "json/file_writer.hpp"
#include "json/temporary_file.hpp"
#include "json/unique_name.hpp"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mkw::json {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::set<std::string> names(const fs::path& folder)
{
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found.insert(entry.path().filename().string());
    return found;
}

// A name the program makes for a temporary file.
std::string temporaryName()
{
    return std::string(temporary_prefix) + unique_part();
}

// Another process that makes a temporary file in the folder and writes into it, until it is killed.
class Writer : public mkw::test::ChildAtWork {
public:
    explicit Writer(const fs::path& folder)
        : ChildAtWork([&] {
              static TemporaryFile file(folder);
              return file.fd() >= 0 && ::write(file.fd(), "half a message", 14) == 14 ? file.path().string() : "failed";
          })
    {
        EXPECT_NE(answer(), "failed");
    }
};

TEST(UniqueName, IsCheckedWhole)
{
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        const std::string part = unique_part();
        EXPECT_TRUE(is_unique_part(part)) << part;
        EXPECT_FALSE(is_earlier_unique_part(part)) << part;
        drawn.insert(part);
    }
    EXPECT_EQ(drawn.size(), 200u);

    const std::string part = unique_part();
    std::string checkChanged = part;
    checkChanged.back() = checkChanged.back() == '0' ? '1' : '0';
    std::string randomChanged = part;
    randomChanged.front() = randomChanged.front() == '0' ? '1' : '0';
    std::string upper = part;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Names a user may choose, and near misses of the program's own.
    for (const std::string& text : {std::string("backup"), std::string("notes1"), std::string("Draft1"),
                                    std::string("backupofnotes123"), std::string("0000000000000000"), part + "0",
                                    part.substr(1), checkChanged, randomChanged, upper, std::string()}) {
        if (text == part) continue;
        EXPECT_FALSE(is_unique_part(text)) << text;
    }
    for (const char* earlier : {"backup", "notes1", "Draft1", "K1ll3d"})
        EXPECT_TRUE(is_earlier_unique_part(earlier)) << earlier;
    for (const char* other : {"backup1", "note", "no-te1", ""})
        EXPECT_FALSE(is_earlier_unique_part(other)) << other;
}

TEST(TemporaryFile, TakesItsPlaceWholeOrGoes)
{
    TempFolder folder;
    {
        TemporaryFile file(folder.path());
        ASSERT_GE(file.fd(), 0);
        EXPECT_EQ(file.path().parent_path(), folder.path());
        const std::string name = file.path().filename().string();
        ASSERT_TRUE(name.starts_with(temporary_prefix)) << name;
        EXPECT_TRUE(is_unique_part(name.substr(temporary_prefix.size()))) << name;
        EXPECT_EQ(fs::status(file.path()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_TRUE(file.write("whole", true));
        ASSERT_TRUE(file.renameOver(folder / "target"));
    }
    EXPECT_EQ(names(folder.path()), std::set<std::string>{"target"});
    EXPECT_EQ(testing::read_bytes(folder / "target"), "whole");
    {
        TemporaryFile file(folder.path());
        ASSERT_TRUE(file.write("never in place", false));
    }
    EXPECT_EQ(names(folder.path()), std::set<std::string>{"target"}) << "a file not put in place goes";

    // A file for others to read gets what the creation mask lets, once it is held.
    const mode_t mask = ::umask(027);
    {
        TemporaryFile file(folder.path(), 0666);
        EXPECT_EQ(fs::status(file.path()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    ::umask(mask);

    TemporaryFile missing(folder / "missing");
    EXPECT_EQ(missing.fd(), -1);
    EXPECT_EQ(missing.error(), ENOENT);
}

// What a sweep removes: the temporary files of writers that are gone, and those of the earlier forms named for the
// folder. What it leaves: the file of a live writer (of another process or of this one), and always what is not a
// temporary file of the user's: a name of an earlier form not named for the folder (which a user may choose), a
// symbolic link of the form (and what it points to), a folder, a name that does not check, another user's file.
TEST(TemporaryFile, ASweepRemovesWhatKilledWritersLeftOnly)
{
    TempFolder folder;
    TempFolder elsewhere;
    Writer live(folder.path());
    Writer killed(folder.path());
    killed.kill();
    std::optional<TemporaryFile> own(folder.path());
    ASSERT_GE(own->fd(), 0);
    const std::string ownName = own->path().filename().string();

    const fs::path outside = elsewhere.write("outside.txt", "not ours");
    for (const char* name :
         {".mkw-out-Earl13", ".outbox-backup", ".mkw-tmp-backup", ".mkw-tmp-0000000000000000", "notes.txt"})
        folder.write(name, "the user's, or an earlier version's");
    const std::string linked = temporaryName();
    fs::create_symlink(outside, folder / linked);
    fs::create_directory(folder / temporaryName());
    const std::string others = temporaryName();
    folder.write(others, "another user's");
    mkw::test::giveTo(folder / others, mkw::test::kOtherUser);

    std::set<std::string> kept = names(folder.path());
    kept.erase(fs::path(killed.answer()).filename().string());
    if (!mkw::test::canPlayOtherUsers()) kept.erase(others);
    sweep_temporary_files(folder.path());
    EXPECT_EQ(names(folder.path()), kept);
    EXPECT_TRUE(fs::exists(live.answer())) << "a live writer's file stays";
    EXPECT_TRUE(fs::exists(own->path())) << "this process's own writer's file stays";
    EXPECT_EQ(testing::read_bytes(outside), "not ours");

    // In a folder the earlier forms were written in.
    live.kill();
    own.reset();
    for (const std::string& name : {fs::path(live.answer()).filename().string(), ownName, std::string(".outbox-backup"),
                                    std::string(".mkw-tmp-backup")})
        kept.erase(name);
    static constexpr std::string_view kEarlier[] = {".outbox-", temporary_prefix};
    sweep_temporary_files(folder.path(), kEarlier);
    EXPECT_EQ(names(folder.path()), kept);

    // A new temporary file sweeps its folder first.
    Writer again(folder.path());
    again.kill();
    write_file_atomically(folder / "data.json", "{}");
    kept.insert("data.json");
    EXPECT_EQ(names(folder.path()), kept);
}

// A sweep never follows a symbolic link in the folder's place: what the link points to stays as it is.
TEST(TemporaryFile, ASweepNeverFollowsALinkInTheFoldersPlace)
{
    TempFolder folder;
    TempFolder target;
    const std::string leftover = temporaryName();
    target.write(leftover, "half written, but not here");
    fs::create_directory_symlink(target.path(), folder / "linked");

    sweep_temporary_files(folder / "linked");
    write_file_atomically(folder / "linked" / "data.json", "{}");
    EXPECT_EQ(names(target.path()), (std::set<std::string>{leftover, "data.json"}));

    sweep_temporary_files(target.path());
    EXPECT_EQ(names(target.path()), std::set<std::string>{"data.json"});
}

// Nobody else's lock on the folder (another user's, when the test can play one) makes a writer or a sweep wait.
TEST(TemporaryFile, NoLockOfAnothersMakesAWriterWait)
{
    TempFolder folder;
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    mkw::test::ChildAtWork other([&] {
        if (!mkw::test::becomeUser(mkw::test::kOtherUser)) return "not another user";
        const int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
        return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? "held" : "not held";
    });
    ASSERT_EQ(other.answer(), "held");
    EXPECT_TRUE(mkw::test::endsWell([&] {
        write_file_atomically(folder / "data.json", "{}");
        sweep_temporary_files(folder.path());
        return true;
    }));
    EXPECT_EQ(testing::read_bytes(folder / "data.json"), "{}");
}

} // namespace
} // namespace mkw::json
