#include "platform/com.hpp"
#include "sim/excel_app.hpp"

#include <gtest/gtest.h>

namespace mkw::sim::excel {
namespace {

struct NewSheetRecorder : xl::ApplicationEvents {
    void WorkbookNewSheet(const std::shared_ptr<xl::Workbook>&, const std::shared_ptr<xl::Worksheet>& sheet) override
    {
        sheets.push_back(sheet ? sheet->Name() : "(not a worksheet)");
    }
    std::vector<std::string> sheets;
};

TEST(ExcelApp, WorksheetsAreReachedFromOneAndChartSheetsAreNotAmongThem)
{
    Application app;
    NewSheetRecorder recorder;
    app.advise(&recorder);
    auto book = app.newWorkbook("Book1");
    auto worksheets = book->Worksheets();
    app.newSheet(book, "Sheet2");
    app.newChartSheet(book, "Chart1");
    EXPECT_EQ(recorder.sheets, (std::vector<std::string>{"Sheet2", "(not a worksheet)"}));
    ASSERT_EQ(worksheets->Count(), 2); // the collection follows the workbook
    EXPECT_EQ(worksheets->Item(1)->Name(), "Sheet1");
    EXPECT_EQ(worksheets->Item(2)->Name(), "Sheet2");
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
    for (const char* name : {"Sheet1", "Costs", "COSTS", "chart"}) {
        SCOPED_TRACE(name);
        for (const bool chart : {false, true}) {
            try {
                chart ? static_cast<void>(app.newChartSheet(book, name)) : static_cast<void>(app.newSheet(book, name));
                ADD_FAILURE() << "a second sheet named " << name;
            } catch (const platform::ComError& e) {
                EXPECT_STREQ(e.what(), kSheetNameTakenMessage);
            }
        }
    }
    EXPECT_EQ(book->sheets.size(), 2u);
    EXPECT_EQ(book->chartSheets.size(), 1u);
    EXPECT_EQ(recorder.sheets, (std::vector<std::string>{"Costs", "(not a worksheet)"})); // no event for a refusal
    app.newSheet(app.newWorkbook("Book2"), "Costs"); // another workbook has names of its own
    app.unadvise(&recorder);
}

TEST(ExcelApp, HeaderAndFooterKeepAtMost255Characters)
{
    Application app;
    auto book = app.newWorkbook("Book1");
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
        book->sheets[0]->pageSetup().setCenterFooter("before");
        if (c.kept) {
            setup->setCenterHeader(c.text);
            setup->setCenterFooter(c.text);
            EXPECT_EQ(book->sheets[0]->pageSetup().centerHeader(), c.text);
            EXPECT_EQ(book->sheets[0]->pageSetup().centerFooter(), c.text);
        } else {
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
    app.setEditingCell(true);
    EXPECT_THROW(book->Worksheets(), platform::ComError);
    EXPECT_THROW(book->CustomDocumentProperties(), platform::ComError);
    EXPECT_THROW(book->sheets[0]->PageSetup(), platform::ComError);
    try {
        setup->setCenterHeader("x");
        ADD_FAILURE() << "the header was written";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.result(), kCallRefusedWhileEditing);
    }
    EXPECT_EQ(book->sheets[0]->pageSetup().centerHeader(), "");
    app.setEditingCell(false);
    setup->setCenterHeader("x");
    book->CustomDocumentProperties()->Add("p", false, platform::msoPropertyTypeString, "v");
    EXPECT_EQ(book->customProperties->find("P")->Value(), "v");
}

} // namespace
} // namespace mkw::sim::excel
