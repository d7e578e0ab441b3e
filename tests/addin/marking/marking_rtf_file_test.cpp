// The marking file the hosts insert: one per operation, in an owner-only folder of its own, gone with the operation.

#include "addin/core/special_folder.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/marking_rtf_file.hpp"
#include "sim/machine.hpp"

#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

namespace fs = std::filesystem;
using mkw::test::readFile;
using testing::MarkingSetup;

// Runs the form against a simulated machine. installed is declared after machine, so it is built
// after it and destroyed before it. appData dereferences the folder lookup, so it assumes the
// folder resolves, and entriesInAppData counts only top-level entries.
struct MarkingFileSetup : MarkingSetup {
    fs::path appData() { return *machine.profile().folderPath(platform::CSIDL_APPDATA); }
    std::size_t entriesInAppData()
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(appData()), fs::directory_iterator()));
    }
    sim::Machine machine;
    sim::ScopedSystem installed{machine};
};

TEST(MarkingRtfFile, EachOperationHasAFileOfItsOwnThatOnlyTheUserCanOpenAndThatGoesWithIt)
{
    MarkingFileSetup s;
    // Counted before any file exists, so each operation's folder shows as exactly one new entry.
    const std::size_t before = s.entriesInAppData();
    {
        s.form.selectClassification(0);
        s.form.buildMarking();
        const std::string first = toRtf(s.form.reOutput());
        // Construction writes the marking composed at that moment, so a later change to the form
        // does not reach this file.
        const MarkingRtfFile a(s.form);
        s.form.selectClassification(3);
        s.form.buildMarking();
        const std::string second = toRtf(s.form.reOutput());
        const MarkingRtfFile b(s.form);

        // Two operations at the same moment each read their own marking.
        EXPECT_NE(a.file(), b.file());
        EXPECT_EQ(readFile(a.file()), first);
        EXPECT_EQ(readFile(b.file()), second);
        EXPECT_NE(second.find("SECRET"), std::string::npos);
        for (const MarkingRtfFile* m : {&a, &b}) {
            EXPECT_EQ(m->file().filename(), "MarkwardenTmp.rtf");
            EXPECT_EQ(m->file().parent_path().parent_path(), s.appData());
            EXPECT_EQ(fs::status(m->file().parent_path()).permissions(), fs::perms::owner_all);
            EXPECT_EQ(fs::status(m->file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        }
        EXPECT_EQ(s.entriesInAppData(), before + 2);
    }
    // Both objects have left scope, and their folders with them.
    EXPECT_EQ(s.entriesInAppData(), before);
}

TEST(MarkingRtfFile, AFileThatCannotBeMadeRaisesAndLeavesNothing)
{
    MarkingFileSetup s;
    s.form.selectClassification(0);
    s.form.buildMarking();

    // An unresolvable folder surfaces as SpecialFolderError from the lookup.
    s.machine.profile().setFolderResolvable(platform::CSIDL_APPDATA, false);
    EXPECT_THROW(MarkingRtfFile{s.form}, SpecialFolderError);
    s.machine.profile().setFolderResolvable(platform::CSIDL_APPDATA, true);

    // A file where the application-data folder should be.
    const fs::path kept = s.appData().parent_path() / "kept";
    // The real folder is moved aside and restored at the end, leaving the machine as the fixture
    // made it.
    fs::rename(s.appData(), kept);
    mkw::test::writeFile(s.appData(), "");
    EXPECT_THROW(MarkingRtfFile{s.form}, MarkingFileError);
    // The blocking file keeps its empty contents, so nothing was written into it.
    EXPECT_EQ(readFile(s.appData()), "");
    fs::remove(s.appData());
    fs::rename(kept, s.appData());
}

} // namespace
} // namespace mkw::addin
