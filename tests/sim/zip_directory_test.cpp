// The directory of a package is judged before the archive library reads any of it: what the library would build
// from a costly directory (records sharing a local header, megabytes of extra fields, overlapping directories, claims
// beyond the limits) is refused by the judge alone, while the directories of real packages pass.

#include "document_samples.hpp"
#include "sim/document_file_reader.hpp"
#include "sim/zip_directory.hpp"

#include "json/regular_file.hpp"
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mkw::sim {
namespace {

using testing::crafted;
using testing::fixture;

ReadStatus judge(const std::filesystem::path& file)
{
    const json::RegularFile regular(file);
    return judgeZipDirectory(regular.size(),
                             [&](std::uint64_t offset, std::size_t count) { return regular.readAt(offset, count); });
}

TEST(ZipDirectory, CostlyDirectoriesAreRefusedBeforeTheLibraryReadsThem)
{
    const struct {
        std::filesystem::path file;
        ReadStatus status;
    } cases[] = {
        {fixture("shared_header.docx"), ReadStatus::damaged},
        {crafted("zip64_shared.docx"), ReadStatus::damaged},
        {crafted("extra_fields.docx"), ReadStatus::tooLarge},
        {crafted("end_records.docx"), ReadStatus::damaged},
        {crafted("claims_entries.docx"), ReadStatus::tooLarge},
        {crafted("many_entries.docx"), ReadStatus::tooLarge},
        {crafted("claims_zip64.docx"), ReadStatus::tooLarge},
        {crafted("claims_directory.docx"), ReadStatus::tooLarge},
        // Real directories: LibreOffice's, python3's with and without a writer's extra fields, one of a package larger
        // than 256 MiB.
        {fixture("lo_marked.docx"), ReadStatus::read},
        {fixture("links_45k.docx"), ReadStatus::read},
        {crafted("variables.docx"), ReadStatus::read},
        {crafted("timestamps.docx"), ReadStatus::read},
        {crafted("video.pptx"), ReadStatus::read},
        // No archive at all: the library's to refuse.
        {crafted("text.docx"), ReadStatus::read},
        {crafted("empty.docx"), ReadStatus::read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        EXPECT_EQ(judge(c.file), c.status) << readStatusText(judge(c.file));
    }
}

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
    return __has_feature(address_sanitizer);
#else
    return false;
#endif
}

// A field of /proc/self/status in KiB: VmRSS (resident now) or VmHWM (the peak since it was last reset).
long statusKib(const std::string& field)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Reads the package in a child process of its own, from its file and from its bytes, and gives whether both gave the
// status, and what the reads added to the child's peak memory.
std::pair<bool, long> readInChild(const std::filesystem::path& file, ReadStatus expected)
{
    int channel[2];
    if (::pipe(channel) != 0) return {false, 0};
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string bytes = test::readFile(file);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKib("VmRSS");
        const bool asExpected =
            readDocumentValues(file, DocumentKind::wordProcessing).status == expected &&
            readDocumentValues(std::string_view(bytes), DocumentKind::wordProcessing).status == expected;
        const std::pair<bool, long> result{asExpected, statusKib("VmHWM") - before};
        ::_exit(::write(channel[1], &result, sizeof result) == sizeof result ? 0 : 1);
    }
    std::pair<bool, long> result{false, 0};
    if (::read(channel[0], &result, sizeof result) != sizeof result) result = {false, 0};
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);
    ::close(channel[1]);
    return result;
}

// What the archive library would build from a costly directory (a gigabyte for the 190 KB of records sharing a local
// header) is never built: the read adds to the peak no more than the fixed allowance of a small file, as a real
// package of its size does.
TEST(ZipDirectory, ACostlyDirectoryCostsNoMoreMemoryThanASmallFileMay)
{
    if (underAddressSanitizer()) GTEST_SKIP() << "the sanitizer's shadow memory hides what the reader needs";
    constexpr long kSmallFileAllowanceKib = 64 << 10;
    const struct {
        std::filesystem::path file;
        ReadStatus status;
    } cases[] = {
        {fixture("shared_header.docx"), ReadStatus::damaged}, {crafted("zip64_shared.docx"), ReadStatus::damaged},
        {crafted("extra_fields.docx"), ReadStatus::tooLarge}, {crafted("end_records.docx"), ReadStatus::damaged},
        {fixture("links_45k.docx"), ReadStatus::read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const auto [asExpected, peakKib] = readInChild(c.file, c.status);
        EXPECT_TRUE(asExpected);
        EXPECT_LE(peakKib, kSmallFileAllowanceKib);
    }
}

} // namespace
} // namespace mkw::sim
