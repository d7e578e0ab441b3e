/*
 * Tests the file helpers used for certificate files: name and extension handling, atomic writes
 * that leave only the target file behind, and whole-file reads with a size cap. It also covers
 * owner-only permissions and local last-write times held as day counts with a fraction. Each test
 * works in its own temporary folder.
 */
#include "cert_test_tools.hpp"
#include "crypto/ecc_file_io.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace mkw {
namespace {

TEST(EccFileIo, NamesAndExtensions)
{
    // A slash, a backslash and a drive colon each end the folder part.
    EXPECT_EQ(FileNamePart("a/b.c/d"), "d");
    EXPECT_EQ(FileNamePart("C:\\x\\y.z"), "y.z");
    EXPECT_EQ(FileNamePart("c:name"), "name");
    // Only the last name part is checked for a dot, so the dot in dir.d does not count.
    EXPECT_EQ(WithDefaultExtension("dir.d/cert", ".public"), "dir.d/cert.public");
    EXPECT_EQ(WithDefaultExtension("dir/cert.json", ".public"), "dir/cert.json");
    EXPECT_EQ(WithDefaultExtension("x", ".private"), "x.private");
}

TEST(EccFileIo, AtomicWriteAndWholeRead)
{
    test::TempFolder folder;
    const Bytes data = test::PatternBytes(1000);
    ASSERT_TRUE(WriteFileAtomically(folder / "f.bin", data.data(), data.size()));
    Bytes back;
    ASSERT_TRUE(ReadWholeFile(folder / "f.bin", back));
    EXPECT_EQ(back, data);
    // One entry in the folder: the atomic write leaves no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_FALSE(ReadWholeFile(folder / "missing", back));
    // A failed read leaves the output empty, and a folder cannot be read as a file.
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(ReadWholeFile(folder.path(), back));
    EXPECT_FALSE(WriteFileAtomically(folder / "no" / "such.bin", data.data(), data.size()));
}

TEST(EccFileIo, OwnerOnlyFilesWhateverTheCreationMask)
{
    test::TempFolder folder;
    namespace fs = std::filesystem;
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    // An earlier file readable by everyone is replaced by one of the owner's alone.
    folder.write("key", "old");
    fs::permissions(folder / "key", fs::perms::all);
    // With the mask cleared, a default write shows its own mode, read and write for everyone. The
    // mask is restored before any ASSERT can return early.
    const mode_t mask = ::umask(0);
    const bool key = WriteFileAtomically(folder / "key", "k", 1, FileAccess::OwnerOnly);
    const bool other = WriteFileAtomically(folder / "other", "o", 1);
    ::umask(mask);
    ASSERT_TRUE(key && other);
    // The wide permissions of the earlier file are not kept.
    EXPECT_EQ(fs::status(folder / "key").permissions(), ownerOnly);
    EXPECT_EQ(test::ReadFileText(folder / "key"), "k");
    EXPECT_EQ(fs::status(folder / "other").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                              fs::perms::group_read | fs::perms::group_write |
                                                              fs::perms::others_read | fs::perms::others_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2);
}

TEST(EccFileIo, WholeReadsAreCapped)
{
    test::TempFolder folder;
    const auto file = folder.write("big.private", "");
    // A sparse file: its size costs no disk, and refused by its size it costs no memory either.
    std::filesystem::resize_file(file, uintmax_t{3} << 30);
    // The buffer starts non-empty to show that a refused read clears it.
    Bytes back{1};
    EXPECT_FALSE(ReadWholeFile(file, back, kKeyFileMaxSize));
    EXPECT_TRUE(back.empty());
    std::filesystem::resize_file(file, kKeyFileMaxSize + 1);
    EXPECT_FALSE(ReadWholeFile(file, back, kKeyFileMaxSize));
    // The cap is inclusive: exactly kKeyFileMaxSize bytes is read, and one byte more is refused.
    std::filesystem::resize_file(file, kKeyFileMaxSize);
    EXPECT_TRUE(ReadWholeFile(file, back, kKeyFileMaxSize));
    EXPECT_EQ(back.size(), kKeyFileMaxSize);
}

// Local date-times survive a trip through a file's last-write time, to the second.
TEST(EccFileIo, LocalFileTimes)
{
    test::TempFolder folder;
    const auto file = folder / "t.txt";
    test::WriteFileText(file, "x");
    const double when = 45000.5 + 1.0 / 86400.0; // 2023-03-15 12:00:01
    ASSERT_TRUE(SetFileLastWriteLocal(file, when));
    // Half a second of tolerance, since file times are kept to the second.
    EXPECT_NEAR(FileLastWriteLocal(file), when, 0.5 / 86400.0);
    EXPECT_EQ(LocalDateTimeIsoText(when), "2023-03-15T12:00:01");
    // A whole day with no time part prints only the date.
    EXPECT_EQ(LocalDateTimeIsoText(45000.0), "2023-03-15");
    EXPECT_EQ(LocalDateTimeIsoText(0), "");
    EXPECT_EQ(FileLastWriteLocal(folder / "missing"), 0);
    // Zero means no date, so it prints as empty text and cannot be set.
    EXPECT_FALSE(SetFileLastWriteLocal(file, 0));
}

} // namespace
} // namespace mkw
