// Temporary files: each holds its folder while it lives, so a sweep removes what a killed writer left and never what
// a live one, in this process or another, still writes.
#include "support.hpp"
#include "support/child_at_work.hpp"

#include "json/file_writer.hpp"
#include "json/temporary_file.hpp"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>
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

// Another process that makes a temporary file in the folder and writes into it, until it is killed.
class Writer : public mkw::test::ChildAtWork {
public:
    explicit Writer(const fs::path& folder)
        : ChildAtWork([&] {
              static TemporaryFile file(folder);
              return file.fd() >= 0 && ::write(file.fd(), "half a message", 14) == 14 ? "writing" : "failed";
          })
    {
        EXPECT_EQ(answer(), "writing");
    }
};

TEST(TemporaryFile, TakesItsPlaceWholeOrGoes)
{
    TempFolder folder;
    {
        TemporaryFile file(folder.path());
        ASSERT_GE(file.fd(), 0);
        EXPECT_EQ(file.path().parent_path(), folder.path());
        EXPECT_EQ(file.path().filename().string().rfind(".mkw-tmp-", 0), 0u);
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

    TemporaryFile missing(folder / "missing");
    EXPECT_EQ(missing.fd(), -1);
    EXPECT_EQ(missing.error(), ENOENT);
}

// What a sweep removes: the temporary files of writers that are gone, also under the forms earlier versions made.
// What it leaves: anything while a live writer (of another process or of this one) holds the folder, and always what
// is not a temporary file of the user's: a symbolic link of that name (and what it points to), a folder, a name of
// another form.
TEST(TemporaryFile, ASweepRemovesWhatKilledWritersLeftOnly)
{
    TempFolder folder;
    TempFolder elsewhere;
    Writer live(folder.path());
    Writer killed(folder.path());
    killed.kill();
    std::optional<TemporaryFile> own(folder.path());
    ASSERT_GE(own->fd(), 0);
    const std::set<std::string> writers = names(folder.path());
    ASSERT_EQ(writers.size(), 3u);

    const fs::path outside = elsewhere.write("outside.txt", "not ours");
    folder.write(".mkw-out-Earl13", "an earlier version's output file");
    folder.write(".outbox-Earl13", "an earlier version's partial message");
    folder.write(".mkw-tmp-toolong7", "another form");
    folder.write("notes.txt", "the user's");
    fs::create_symlink(outside, folder / ".mkw-tmp-L1nked");
    fs::create_directory(folder / ".mkw-tmp-F0lder");
    std::set<std::string> kept = names(folder.path());
    for (const std::string& name : writers)
        kept.erase(name);
    kept.erase(".mkw-out-Earl13");
    kept.erase(".outbox-Earl13");

    const std::set<std::string> held = names(folder.path());
    sweep_temporary_files(folder.path());
    EXPECT_EQ(names(folder.path()), held) << "nothing goes while a writer holds the folder";

    live.kill();
    sweep_temporary_files(folder.path());
    EXPECT_EQ(names(folder.path()), held) << "this process's own writer holds it too";

    own.reset();
    sweep_temporary_files(folder.path());
    EXPECT_EQ(names(folder.path()), kept);
    EXPECT_EQ(testing::read_bytes(outside), "not ours");

    // A new temporary file sweeps its folder first.
    Writer again(folder.path());
    again.kill();
    write_file_atomically(folder / "data.json", "{}");
    kept.insert("data.json");
    EXPECT_EQ(names(folder.path()), kept);
}

} // namespace
} // namespace mkw::json
