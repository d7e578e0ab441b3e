// The spreadsheet host played from a scenario with the add-in library loaded as the host loads it: the default
// marking of a new workbook, the check before save, and the workbook's inspection.

#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

namespace {

using namespace mkw::host;

class ScenarioExcel : public HostTest {
protected:
    // Plays the commands in Excel with the example configuration published and the library registered.
    int play(const std::string& commands)
    {
        ScenarioRunner runner(machine, library);
        return runner.run(parseScenario(R"(registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR
                                        R"(/examples/markwarden.json"
register
start excel
)" + commands));
    }
};

TEST_F(ScenarioExcel, NewWorkbooksAreMarkedAndEditingACellHoldsTheMarkingBack)
{
    int failures = play(R"(advance 1s
new-document Book1
new-sheet Budget
answer file "%DOCUMENTS%/Book1"
save
expect result saved
show workbook
edit-cell start
new-sheet Notes
edit-cell end
show workbook
expect messages 0
)");
    EXPECT_EQ(failures, 0);
    const auto sheets = machine.transcript().entries("sheet");
    ASSERT_EQ(sheets.size(), 5u);
    const std::string marking = sheets[0].field("header");
    EXPECT_NE(marking.find("INTERNAL"), std::string::npos);
    for (const auto& sheet : sheets) {
        EXPECT_EQ(sheet.field("footer"), "") << sheet.field("name"); // the example marks headers only
        EXPECT_EQ(sheet.field("header"), sheet.field("name") == "Notes" ? "" : marking) << sheet.field("name");
    }
    const auto properties = machine.transcript().entries("custom-property");
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].field("name"), "X-Markwarden-Marking");
    EXPECT_NE(properties[0].field("value").find(R"("app": "Excel")"), std::string::npos);
    EXPECT_EQ(machine.transcript().entries("workbook")[0].field("workbook"), "Book1.xlsx"); // saved as the user chose
}

TEST_F(ScenarioExcel, AnUnmarkedWorkbookIsNotSavedWhenMarkingIsEnforced)
{
    int failures = play(R"S(answer message OK
new-document Book1
advance 1s
answer message Abort
save
expect result cancelled
expect message "(classify the document and save afterwards)"
show workbook
edit-cell now
)S");
    // The new workbook came before the configuration: its marking failed and was reported; the bad command ends it.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(machine.transcript().entries("expect-held").size(), 2u);
    EXPECT_TRUE(machine.transcript().entries("custom-property").empty());
    EXPECT_EQ(machine.transcript().entries("scenario-error")[0].field("message"), "edit-cell start|end");
}

// A caption that several hosts' tabs carry clicks the spreadsheet's own control, never the word processor's.
TEST_F(ScenarioExcel, ACaptionClicksTheSpreadsheetsOwnControl)
{
    EXPECT_EQ(play("advance 1s\nnew-document Book1\nanswer message Abort\nclick \"PDF Export\"\n"
                   "click Word.Markwarden.PdfExport\n"),
              1);
    auto clicks = machine.transcript().entries("ribbon-click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].field("id"), "Excel.Markwarden.PdfExport");
    EXPECT_EQ(machine.transcript().entries("scenario-error")[0].field("message"),
              "no usable ribbon control Word.Markwarden.PdfExport");
}

} // namespace
