#include "cert_test_tools.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/key_pair_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace mkw {
namespace {

namespace fs = std::filesystem;

const std::string kAddress = "ann@example.org";
const std::string kPendingPrivate = ".mkw-pending-private." + kAddress;
const std::string kPendingPublic = ".mkw-pending-public." + kAddress;

// The folder's files and what each holds.
std::map<std::string, std::string> FilesOf(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string() : test::ReadFileText(entry.path());
    return files;
}

// Every state a replacement can be ended in, as the files of the folder, and what settling makes of it: the old pair
// or the new one, whole, and no pending name.
TEST(KeyPairFiles, AnEndedReplacementIsSettledToOnePairWhole)
{
    const std::map<std::string, std::string> oldPair{{kAddress + ".private", "old private"},
                                                     {kAddress + ".public", "old public"}};
    const std::map<std::string, std::string> newPair{{kAddress + ".private", "new private"},
                                                     {kAddress + ".public", "new public"}};
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const std::map<std::string, std::string>* settled;
    };
    const Case cases[] = {
        {"before the first rename", oldPair, &oldPair},
        {"the new private file pending",
         {{kAddress + ".private", "old private"},
          {kAddress + ".public", "old public"},
          {kPendingPrivate, "new private"}},
         &oldPair},
        {"both pending: committed",
         {{kAddress + ".private", "old private"},
          {kAddress + ".public", "old public"},
          {kPendingPrivate, "new private"},
          {kPendingPublic, "new public"}},
         &newPair},
        {"the new private file in place",
         {{kAddress + ".private", "new private"}, {kAddress + ".public", "old public"}, {kPendingPublic, "new public"}},
         &newPair},
        {"a first pair, committed", {{kPendingPrivate, "new private"}, {kPendingPublic, "new public"}}, &newPair},
        {"done", newPair, &newPair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        for (const auto& [name, text] : c.files)
            test::WriteFileText(folder / name, text);
        FinishKeyPairReplacements(folder.path());
        EXPECT_EQ(FilesOf(folder.path()), *c.settled);
    }
}

// Holds a file's lock, as the process writing it does, while the object lives.
class HeldFile {
public:
    explicit HeldFile(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot hold " + file.string());
    }
    ~HeldFile() { ::close(fd_); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int fd_;
};

// Settling takes only the pending files a replacement left, of the user's own and held by nobody: an address whose
// pending file is a link, or is still held by its writer, is left as it is, and no link is followed.
TEST(KeyPairFiles, SettlingTouchesOnlyWhatAReplacementLeft)
{
    test::TempFolder folder, outside;
    test::WriteFileText(outside / "elsewhere", "not a key");
    test::WriteFileText(folder / (kAddress + ".private"), "old private");
    test::WriteFileText(folder / (kAddress + ".public"), "old public");
    test::WriteFileText(folder / kPendingPrivate, "new private");
    fs::create_symlink(outside / "elsewhere", folder / kPendingPublic);
    test::WriteFileText(folder / ".mkw-pending-other", "a file of the user's");
    const auto before = FilesOf(folder.path());
    FinishKeyPairReplacements(folder.path());
    EXPECT_EQ(FilesOf(folder.path()), before);
    EXPECT_EQ(test::ReadFileText(outside / "elsewhere"), "not a key");

    fs::remove(folder / kPendingPublic);
    test::WriteFileText(folder / kPendingPublic, "new public");
    const auto committed = FilesOf(folder.path());
    {
        const HeldFile writing(folder / kPendingPrivate);
        FinishKeyPairReplacements(folder.path());
        EXPECT_EQ(FilesOf(folder.path()), committed);
    }
    FinishKeyPairReplacements(folder.path());
    EXPECT_EQ(FilesOf(folder.path()),
              (std::map<std::string, std::string>{{kAddress + ".private", "new private"},
                                                  {kAddress + ".public", "new public"},
                                                  {".mkw-pending-other", "a file of the user's"}}));
}

// A replacement another process left pending, and still holds, is not overtaken: the new pair is refused and the
// folder stays as it is.
TEST(KeyPairFiles, AReplacementStillPendingIsNotOvertaken)
{
    test::TempFolder folder;
    test::WriteFileText(folder / (kAddress + ".private"), "old private");
    test::WriteFileText(folder / kPendingPublic, "their new public");
    const HeldFile theirs(folder / kPendingPublic);
    const auto before = FilesOf(folder.path());
    EXPECT_FALSE(ReplaceKeyPairFiles(folder.path(), kAddress, "new private", "new public"));
    EXPECT_EQ(FilesOf(folder.path()), before);
}

// What a private key file is before any password is tried, by its length.
TEST(KeyPairFiles, ADamagedKeyFileIsToldByItsLength)
{
    test::TempFolder folder;
    ASSERT_TRUE(ECCCreateKeyFiles((folder.path() / "").string(), kAddress, "a password of ten"));
    const std::string whole = test::ReadFileText(folder / (kAddress + ".private"));
    ASSERT_EQ(whole.size(), 2320u);
    const fs::path huge = folder / "huge.private";
    test::WriteFileText(huge, whole);
    fs::resize_file(huge, kKeyFileMaxSize + 16);
    fs::create_directory(folder / "folder.private");
    struct Case {
        const char* what;
        std::string content; // written to probe.private unless it is a file of its own
        const char* file;
        KeyFileCondition condition;
    };
    const Case cases[] = {
        {"whole", whole, "probe.private", KeyFileCondition::Whole},
        {"without its header", whole.substr(16), "probe.private", KeyFileCondition::Whole},
        {"48 bytes", whole.substr(0, 48), "probe.private", KeyFileCondition::Damaged},
        {"64 bytes", whole.substr(0, 64), "probe.private", KeyFileCondition::Whole},
        {"cut inside a block", whole.substr(0, whole.size() - 1), "probe.private", KeyFileCondition::Damaged},
        {"empty", "", "probe.private", KeyFileCondition::Damaged},
        {"larger than any key file", "", "huge.private", KeyFileCondition::Damaged},
        {"missing", "", "missing.private", KeyFileCondition::Missing},
        {"a folder", "", "folder.private", KeyFileCondition::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.file) == "probe.private") test::WriteFileText(folder / c.file, c.content);
        EXPECT_EQ(ECCKeyFileCondition((folder / c.file).string()), c.condition);
    }
}

} // namespace
} // namespace mkw
