/*
 * Tests the simulated Excel application. Workbooks keep worksheets and chart sheets in separate
 * lists, and an advised ApplicationEvents sink hears of each sheet added after the workbook was
 * created. Sheet names are checked for validity and for uniqueness across both lists before
 * anything changes. Headers and footers are limited to 255 UTF-16 code units, and while a cell is
 * being edited, workbook, sheet and page-setup calls raise kCallRefusedWhileEditing. Each test
 * advises its recorder before adding sheets and unadvises it before the recorder leaves scope.
 */
#include "platform/com.hpp"
#include "sim/excel_app.hpp"

#include <gtest/gtest.h>

namespace mkw::sim::excel {
namespace {

struct NewSheetRecorder : xl::ApplicationEvents {
    // For a chart sheet the sheet argument is null, which the placeholder records.
    void WorkbookNewSheet(const std::shared_ptr<xl::Workbook>&, const std::shared_ptr<xl::Worksheet>& sheet) override
    {
        sheets.push_back(sheet ? sheet->Name() : "(not a worksheet)");
    }
    // Names in the order the events arrived.
    std::vector<std::string> sheets;
};

TEST(ExcelApp, WorksheetsAreReachedFromOneAndChartSheetsAreNotAmongThem)
{
    Application app;
    NewSheetRecorder recorder;
    // advise takes the recorder by address; unadvise runs before the recorder leaves scope.
    app.advise(&recorder);
    // The new workbook comes with Sheet1, and that sheet raises no event.
    auto book = app.newWorkbook("Book1");
    // Fetched before the new sheets, yet it counts them afterwards.
    auto worksheets = book->Worksheets();
    app.newSheet(book, "Sheet2");
    // The chart sheet fires the event but does not join Worksheets.
    app.newChartSheet(book, "Chart1");
    EXPECT_EQ(recorder.sheets, (std::vector<std::string>{"Sheet2", "(not a worksheet)"}));
    ASSERT_EQ(worksheets->Count(), 2); // the collection follows the workbook
    EXPECT_EQ(worksheets->Item(1)->Name(), "Sheet1");
    EXPECT_EQ(worksheets->Item(2)->Name(), "Sheet2");
    // Indices run from 1 to Count; 0 and Count+1 raise.
    EXPECT_THROW(worksheets->Item(0), platform::ComError);
    EXPECT_THROW(worksheets->Item(3), platform::ComError);
    app.unadvise(&recorder);
}

TEST(ExcelApp, ASheetNameIsTakenOncePerWorkbookWhateverItsLetterCase)
{
    Application app;
    NewSheetRecorder recorder;
    app.advise(&recorder);
    auto book = app.newWorkbook("Book1");
    app.newSheet(book, "Costs");
    app.newChartSheet(book, "Chart");
    app.newSheet(book, "\xC3\x84pfel"); // Äpfel
    // Each name differs from an existing sheet only in letter case, the non-ASCII first letter
    // included, so each is a duplicate.
    for (const char* name : {"Sheet1", "Costs", "COSTS", "chart", "\xC3\xA4pfel", "\xC3\x84PFEL"}) {
        SCOPED_TRACE(name);
        // Both kinds share one name space: a chart sheet's name blocks a worksheet of that name
        // and the reverse.
        for (const bool chart : {false, true}) {
            try {
                chart ? static_cast<void>(app.newChartSheet(book, name)) : static_cast<void>(app.newSheet(book, name));
                ADD_FAILURE() << "a second sheet named " << name;
            } catch (const platform::ComError& e) {
                EXPECT_STREQ(e.what(), kSheetNameTakenMessage);
            }
        }
    }
    // Sheet1, Costs and the third worksheet; refusals add nothing.
    EXPECT_EQ(book->sheets.size(), 3u);
    EXPECT_EQ(book->chartSheets.size(), 1u);
    // No event for a refusal.
    EXPECT_EQ(recorder.sheets, (std::vector<std::string>{"Costs", "(not a worksheet)", "\xC3\x84pfel"}));
    // Would raise if names had to be unique across workbooks.
    app.newSheet(app.newWorkbook("Book2"), "Costs"); // another workbook has names of its own
    app.unadvise(&recorder);
}

// Excel's rules for a sheet's name: 1 to 31 characters (UTF-16 code units), none of : \ / ? * [ ], no apostrophe at
// either end; a control character, which no workbook file can carry, is refused too.
TEST(ExcelApp, ANameExcelRefusesIsRefusedBeforeAnythingChanges)
{
    const std::string astral = "\xF0\x9F\x94\x92"; // two UTF-16 code units
    // Length counts UTF-16 units: 31 x is the limit; 29 x plus a two-unit character makes 31 and
    // is taken, 30 x plus it makes 32 and is refused; é takes two bytes but one unit, so 30 x plus
    // é is 31.
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {"a/b:c*?[x]", false},
        {"", false},
        {"back\\slash", false},
        {"close]", false},
        {std::string(32, 'x'), false},
        {std::string(30, 'x') + astral, false},
        {"'quoted'", false},
        {"'lead", false},
        {"tab\there", false},
        {"\xFF\xFE", false}, // not UTF-8
        {std::string(31, 'x'), true},
        {std::string(29, 'x') + astral, true},
        {std::string(30, 'x') + "\xC3\xA9", true}, // one unit in two bytes
        {"Costs & Plans (2024-25)", true},
        {"it's", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh application per case, so each starts from Sheet1 alone.
        Application app;
        NewSheetRecorder recorder;
        app.advise(&recorder);
        auto book = app.newWorkbook("Book1");
        // A valid name is tried only as a worksheet, giving two sheets and one event.
        if (c.taken) {
            app.newSheet(book, c.name);
        } else {
            // An invalid name is refused for both kinds with the same message.
            for (const bool chart : {false, true}) {
                try {
                    chart ? static_cast<void>(app.newChartSheet(book, c.name))
                          : static_cast<void>(app.newSheet(book, c.name));
                    ADD_FAILURE() << "taken";
                } catch (const platform::ComError& e) {
                    EXPECT_STREQ(e.what(), kSheetNameInvalidMessage);
                }
            }
        }
        // A refused name leaves Sheet1 alone and no event raised.
        EXPECT_EQ(book->sheets.size(), c.taken ? 2u : 1u);
        EXPECT_TRUE(book->chartSheets.empty());
        EXPECT_EQ(recorder.sheets.size(), c.taken ? 1u : 0u);
        app.unadvise(&recorder);
    }
}

TEST(ExcelApp, HeaderAndFooterKeepAtMost255Characters)
{
    Application app;
    auto book = app.newWorkbook("Book1");
    // setup reaches the same state the sheet's pageSetup() shows, so writes through it can be
    // checked there.
    auto setup = book->Worksheets()->Item(1)->PageSetup();
    const std::string astral = "\xF0\x9F\x94\x92"; // two UTF-16 code units
    const struct {
        std::string text;
        bool kept;
    } cases[] = {
        {std::string(255, 'x'), true},
        {std::string(256, 'x'), false},
        {std::string(253, 'x') + astral, true},
        {std::string(254, 'x') + astral, false},
        {std::string(254, 'x') + "\xC3\xA9", true}, // one unit in two bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        // Resetting the footer for each case shows that a refused write leaves the previous value
        // in place.
        book->sheets[0]->pageSetup().setCenterFooter("before");
        if (c.kept) {
            setup->setCenterHeader(c.text);
            setup->setCenterFooter(c.text);
            EXPECT_EQ(book->sheets[0]->pageSetup().centerHeader(), c.text);
            EXPECT_EQ(book->sheets[0]->pageSetup().centerFooter(), c.text);
        } else {
            // Refusals are tried on the footer only; the header is checked only with lengths that
            // are kept.
            EXPECT_THROW(setup->setCenterFooter(c.text), platform::ComError);
            EXPECT_EQ(book->sheets[0]->pageSetup().centerFooter(), "before");
        }
    }
}

TEST(ExcelApp, CallsAreRefusedWhileACellIsBeingEdited)
{
    Application app;
    auto book = app.newWorkbook("Book1");
    auto setup = book->Worksheets()->Item(1)->PageSetup();
    // While this is set, even obtaining collections raises.
    app.setEditingCell(true);
    EXPECT_THROW(book->Worksheets(), platform::ComError);
    EXPECT_THROW(book->CustomDocumentProperties(), platform::ComError);
    EXPECT_THROW(book->sheets[0]->PageSetup(), platform::ComError);
    try {
        // setup was obtained before editing began, and it refuses too.
        setup->setCenterHeader("x");
        ADD_FAILURE() << "the header was written";
    } catch (const platform::ComError& e) {
        // The result code is checked here rather than the message.
        EXPECT_EQ(e.result(), kCallRefusedWhileEditing);
    }
    // The refused write left the header empty.
    EXPECT_EQ(book->sheets[0]->pageSetup().centerHeader(), "");
    app.setEditingCell(false);
    // Once editing ends, the same held setup object works again.
    setup->setCenterHeader("x");
    book->CustomDocumentProperties()->Add("p", false, platform::msoPropertyTypeString, "v");
    // The property is found by a name differing only in case.
    EXPECT_EQ(book->customProperties->find("P")->Value(), "v");
}

} // namespace
} // namespace mkw::sim::excel
