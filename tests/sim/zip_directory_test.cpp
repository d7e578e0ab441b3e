// The directory of a package is judged before the archive library reads any of it: what the library would build
// from a costly directory (records sharing a local header, megabytes of extra fields, overlapping directories, claims
// beyond the limits) is refused by the judge alone, while the directories of real packages pass.

#include "document_samples.hpp"
#include "sim/zip_directory.hpp"

#include "json/regular_file.hpp"
#include <gtest/gtest.h>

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

} // namespace
} // namespace mkw::sim
