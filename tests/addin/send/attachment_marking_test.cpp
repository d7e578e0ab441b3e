// The marking protection records for a plain attachment file, read as the check before send reads it.

#include "addin/marking/marking_selection.hpp"
#include "addin/send/attachment_marking.hpp"
#include "addin/send/send_fixture.hpp"
#include "support/test_files.hpp"

namespace {

using namespace mkw::addin;

class PlainFileMarking : public SendTest {
protected:
    // The name the document fixtures keep their marking under.
    PlainFileMarking() { g().xMarkingName = "xMarkingName"; }
    mkw::test::TempFolder dir;
};

TEST_F(PlainFileMarking, IsTheMarkingTheCheckReadsAndEmptyWhereItReadsNone)
{
    struct Case {
        const char* name;
        std::string content;
        const char* xClass; // of the marking read; empty: nothing read
    };
    const Case cases[] = {
        {"report.docx", fixture("lo_marked.docx"), "SECRET"}, {"budget.XLS", fixture("lo_marked.xls"), "CONFIDENTIAL"},
        {"plain.docx", fixture("lo_plain.docx"), ""},         {"damaged.docx", "PK\x03\x04 not a package", ""},
        {"notes.txt", fixture("lo_marked.docx"), ""}, // a kind the check does not examine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved under a working name of its own: the kind is the attachment's.
        const std::filesystem::path file = dir / "saved";
        mkw::test::writeFile(file, c.content);
        const std::string read = plainFileMarking(file, c.name);
        EXPECT_EQ(readMarkingJson(read).xClass, c.xClass) << read;
    }
    EXPECT_EQ(runningReaders(), 0u);
}

} // namespace
