// Marking of spreadsheet workbooks: the centre header and footer of every worksheet, the marking property, the
// default marking of new workbooks and sheets, and the checks before print and save.

#include "addin/core/add_in_fixture.hpp"
#include "addin/core/balloon.hpp"
#include "addin/excel/excel_marking.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/rel_form.hpp"

namespace {

using mkw::addin::AddInGlobals;
using mkw::addin::globals;
using mkw::addin::TAddInModule;
namespace fixture = mkw::addin::testing;
namespace sxl = mkw::sim::excel;

// The custom property name the fixture installs; each workbook's marking JSON is stored under it.
constexpr const char* kProperty = "X-Markwarden-Marking";
// The default marking with an empty app; a new workbook gets it with app set to "Excel".
constexpr const char* kDefault = R"({"type":"Normal","x-class":"U","x-rel":[],"app":""})";
// Under the sample format this marking composes to kConfidentialText, which the re-apply tests
// expect on every worksheet.
constexpr const char* kConfidential = R"({"type":"Normal","x-class":"C","x-rel":["XCAN"],"app":"Excel"})";
// The default marking as the sample configuration composes it for Excel.
constexpr const char* kDefaultText = "Sheet: [UNCLASSIFIED]$\rEND";
constexpr const char* kConfidentialText = "Sheet: [CONFIDENTIAL] REL TO CAN.$\rEND";
// The balloon tip shown when the sheets cannot be written: with no workbook, or while a cell is
// being edited.
constexpr const char* kCellEditTip = "Finalise editing cell (press return) - then add classification";

// Each test starts with the module connected to Excel, the globals filled from the sample format,
// classifications and releases, and marking of both header and footer on; the destructor
// disconnects the module.
class ExcelMarking : public AddInTest {
protected:
    ExcelMarking()
    {
        module.OnConnection(excel);
        AddInGlobals& g = globals();
        g.classificationFormat = fixture::sampleFormat();
        fixture::fillClassifications(*g.RelForm);
        fixture::fillReleases(*g.RelForm, false);
        g.xMarkingName = kProperty;
        g.defaultMarkingXJSON = kDefault;
        g.config.excelAddToHeader = true;
        g.config.excelAddToFooter = true;
    }
    ~ExcelMarking() override { module.OnDisconnection(); }

    // An opened workbook (no new-workbook event) with three worksheets and a chart sheet, each showing old texts.
    std::shared_ptr<sxl::Workbook> openBook(const std::string& name = "Book")
    {
        // openWorkbook raises no new-workbook event, so the book carries no marking until a test
        // stores one.
        auto book = excel.openWorkbook(name);
        book->sheets.push_back(book->makeSheet("Sheet2"));
        book->sheets.push_back(book->makeSheet("Sheet3"));
        // Chart sheets are kept apart from worksheets; expectSheets accepts only "chart" or an
        // empty header on them, so a chart sheet that got the marking would fail the check.
        book->chartSheets.push_back(std::make_shared<sxl::ChartSheet>("Chart1", std::make_shared<sxl::EditState>()));
        for (auto& sheet : book->sheets) {
            sheet->pageSetup().setCenterHeader("old header");
            sheet->pageSetup().setCenterFooter("old footer");
        }
        book->chartSheets[0]->pageSetup.setCenterHeader("chart");
        return book;
    }
    // Returns "(none)" when the property is absent, keeping that apart from a property with an
    // empty value.
    static std::string property(const sxl::Workbook& book)
    {
        const auto* p = book.customProperties->find(kProperty);
        return p ? p->Value() : "(none)";
    }
    // Every worksheet shows this header and footer; chart sheets keep their own ("chart" or nothing).
    static void expectSheets(const sxl::Workbook& book, const std::string& header, const std::string& footer)
    {
        for (const auto& sheet : book.sheets) {
            EXPECT_EQ(sheet->pageSetup().centerHeader(), header) << sheet->Name();
            EXPECT_EQ(sheet->pageSetup().centerFooter(), footer) << sheet->Name();
        }
        for (const auto& chart : book.chartSheets) {
            EXPECT_TRUE(chart->pageSetup.centerHeader() == "chart" || chart->pageSetup.centerHeader().empty());
            EXPECT_EQ(chart->pageSetup.centerFooter(), "");
        }
    }
    // One line per tip shown; the first one is prefixed "1) ".
    std::vector<std::string> tips() { return globals().Balloon->Memo1.Items; }

    TAddInModule module;
};

TEST_F(ExcelMarking, WritesEveryWorksheetAsConfiguredAndAlwaysTheProperty)
{
    const struct {
        bool header, footer;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    // For each header and footer setting, the enabled places get the current text, the others keep
    // their old text, and the property is written in all four cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "header " << c.header << ", footer " << c.footer);
        auto book = openBook();
        AddInGlobals& g = globals();
        g.config.excelAddToHeader = c.header;
        g.config.excelAddToFooter = c.footer;
        g.currentMarkingText = "SECRET\rREL TO GBR";
        g.currentMarkingXJSON = kConfidential;
        module.AddMarker2Excel();
        expectSheets(*book, c.header ? g.currentMarkingText : "old header",
                     c.footer ? g.currentMarkingText : "old footer");
        EXPECT_EQ(property(*book), kConfidential);
        // With neither place written, verifyMarkerInSheet may go either way, so only the cases
        // that write a place require true.
        EXPECT_TRUE(module.verifyMarkerInSheet() || (!c.header && !c.footer));
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ExcelMarking, LongMarkingTextsAreRefusedAndHeaderCodesPassUnchanged)
{
    const std::string astral = "\xF0\x9F\x94\x92"; // two UTF-16 code units
    // The limit is counted in UTF-16 code units: 253 'x' are written and 254 are refused; 251 'x'
    // plus the two-unit character is 253 units and passes, 252 plus it is 254 and is refused. "&"
    // codes count as plain characters and are written unescaped.
    const struct {
        std::string text;
        std::string written; // empty: refused
    } cases[] = {
        {std::string(253, 'x'), std::string(253, 'x')},
        {std::string(254, 'x'), ""},
        {std::string(251, 'x') + astral, std::string(251, 'x') + astral},
        {std::string(252, 'x') + astral, ""},
        {"&BSECRET&B &P", "&BSECRET&B &P"}, // Excel's own codes, as a host text may carry them
        {std::string(252, 'x') + "&", std::string(252, 'x') + "&"},
    };
    // Each case clears the transcript and opens a fresh book, so boxes() holds only this case's
    // message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        machine.transcript().clear();
        auto book = openBook();
        AddInGlobals& g = globals();
        g.currentMarkingText = c.text;
        g.currentMarkingXJSON = kConfidential;
        module.AddMarker2Excel();
        // A refused text leaves sheets and property untouched and shows one error box with an OK
        // button.
        if (c.written.empty()) {
            expectSheets(*book, "old header", "old footer");
            EXPECT_EQ(property(*book), "(none)");
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].field("text"),
                      "ERROR: The Excel classification cannot exceed 250 characters.\r(change the classification)");
            EXPECT_EQ(boxes()[0].field("icon"), "error");
            EXPECT_EQ(boxes()[0].field("buttons"), "OK");
        } else {
            expectSheets(*book, c.written, c.written);
            EXPECT_EQ(property(*book), kConfidential);
            EXPECT_TRUE(boxes().empty());
        }
    }
}

TEST_F(ExcelMarking, ARefusedSheetWriteShowsTheTipAndLeavesThePropertyAlone)
{
    AddInGlobals& g = globals();
    g.currentMarkingText = kConfidentialText;
    g.currentMarkingXJSON = kConfidential;

    // With no workbook the write is refused with the tip, not with a message box.
    module.AddMarker2Excel(); // no workbook at all
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0], std::string("1) ") + kCellEditTip);
    EXPECT_EQ(g.Balloon->Caption, "Markwarden");

    auto book = openBook();
    // The book starts with the default marking stored, so the checks below show that a refused
    // write does not replace it.
    book->customProperties->Add(kProperty, false, mkw::platform::msoPropertyTypeString, kDefault);
    // While a cell is in edit mode the sheets cannot be written; the module adds a second tip and
    // leaves sheets and property alone.
    excel.setEditingCell(true);
    module.AddMarker2Excel();
    EXPECT_EQ(tips().size(), 2u);
    excel.setEditingCell(false);
    expectSheets(*book, "old header", "old footer");
    EXPECT_EQ(property(*book), kDefault);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ExcelMarking, PropertiesAreCreatedAsTextOrRewrittenAndReadAsEmptyWhenUnreadable)
{
    // Without a workbook, reading gives "" and writing throws ComError.
    EXPECT_EQ(module.getExcelDocProperty(kProperty), ""); // no workbook
    EXPECT_FALSE(module.verifyMarkerInSheet());
    EXPECT_THROW(module.setExcelDocProperty(kProperty, "x"), mkw::platform::ComError);

    auto book = openBook();
    EXPECT_EQ(module.getExcelDocProperty(kProperty), "");
    module.setExcelDocProperty(kProperty, "first");
    EXPECT_EQ(book->customProperties->Count(), 1);
    // Names are matched without regard to case: the differently cased name rewrites the existing
    // property, so the count stays 1.
    module.setExcelDocProperty("x-markwarden-MARKING", "second"); // the same property, in another letter case
    EXPECT_EQ(book->customProperties->Count(), 1);
    EXPECT_EQ(module.getExcelDocProperty(kProperty), "second");

    // In cell edit mode reads give "" and writes throw, and the value stored before is kept.
    excel.setEditingCell(true);
    EXPECT_EQ(module.getExcelDocProperty(kProperty), "");
    EXPECT_THROW(module.setExcelDocProperty(kProperty, "third"), mkw::platform::ComError);
    excel.setEditingCell(false);
    EXPECT_EQ(property(*book), "second");
}

TEST_F(ExcelMarking, NewWorkbooksGetTheDefaultMarkingAndNewSheetsTheWorkbooksOwn)
{
    AddInGlobals& g = globals();
    // Set to another application, so the check below shows that the new-workbook handler sets it
    // to "Excel".
    g.classificationFormat.app = "Word";
    auto book = excel.newWorkbook("Book1");
    EXPECT_EQ(g.classificationFormat.app, "Excel");
    EXPECT_EQ(g.currentMarkingText, kDefaultText);
    expectSheets(*book, kDefaultText, kDefaultText);
    const std::string defaultJson = property(*book);
    // The stored default is kDefault with app filled in as "Excel", but spaced differently, and it
    // is compared exactly.
    EXPECT_EQ(defaultJson, R"({"type": "Normal",   "x-class": "U",   "x-rel":   [],  "app": "Excel"})");

    // Marked higher since: a new worksheet, or a chart sheet, leaves the workbook's marking as it is and gives it to
    // the new sheet too.
    g.currentMarkingText = kConfidentialText;
    g.currentMarkingXJSON = kConfidential;
    module.AddMarker2Excel();
    for (const bool chart : {false, true}) {
        SCOPED_TRACE(chart ? "chart sheet" : "worksheet");
        // The global text is changed, so the check below shows that adding a sheet re-applies the
        // workbook's stored marking, which also restores currentMarkingText.
        g.currentMarkingText = "changed since";
        if (chart)
            excel.newChartSheet(book, "Chart1");
        else
            excel.newSheet(book, "Sheet2");
        expectSheets(*book, kConfidentialText, kConfidentialText);
        EXPECT_EQ(property(*book), kConfidential);
        EXPECT_EQ(g.currentMarkingText, kConfidentialText);
    }
    // The chart sheet goes to chartSheets, so only the workbook's first worksheet and Sheet2 are
    // counted here.
    EXPECT_EQ(book->sheets.size(), 2u);

    // A workbook without a marking gets the default with its new sheet.
    auto unmarked = openBook("Unmarked");
    // Opened without a marking, the book gets the default on its new sheet, stored as the same
    // JSON as Book1's.
    excel.newSheet(unmarked, "Sheet4");
    expectSheets(*unmarked, kDefaultText, kDefaultText);
    EXPECT_EQ(property(*unmarked), defaultJson);
    EXPECT_TRUE(boxes().empty());
}

// A sheet added to a workbook that is not the active one takes that workbook's marking; the active one is untouched.
TEST_F(ExcelMarking, ANewSheetTakesTheMarkingOfItsOwnWorkbook)
{
    AddInGlobals& g = globals();
    auto marked = excel.newWorkbook("Marked");
    g.currentMarkingText = kConfidentialText;
    g.currentMarkingXJSON = kConfidential;
    module.AddMarker2Excel();
    auto active = openBook("Active");
    // Precondition: opening a book makes it active, so Marked is not the active workbook when its
    // sheet is added.
    ASSERT_EQ(excel.ActiveWorkbook(), active);

    excel.newSheet(marked, "Sheet2");
    expectSheets(*marked, kConfidentialText, kConfidentialText);
    EXPECT_EQ(property(*marked), kConfidential);
    EXPECT_EQ(property(*active), "(none)");
    expectSheets(*active, "old header", "old footer");

    // An unmarked workbook gets the default with its new sheet, also when it is not the active one.
    auto unmarked = openBook("Unmarked");
    // Opening Unmarked made it active, so Active is made active again.
    excel.activate(active);
    excel.newSheet(unmarked, "Sheet4");
    expectSheets(*unmarked, kDefaultText, kDefaultText);
    EXPECT_EQ(property(*active), "(none)");
    expectSheets(*active, "old header", "old footer");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ExcelMarking, PrintAndSaveGoAheadWithTheStoredMarkingOrAreRefusedWhenEnforced)
{
    // A stored marking is re-applied to the sheets and the globals before save or print, whether
    // or not enforcement is on; an unmarked book goes ahead untouched unless enforcement is on,
    // which refuses it with an Abort box naming the action.
    const struct {
        bool save;
        bool enforce;
        bool marked;
        bool goesAhead;
        const char* box;
    } cases[] = {
        {true, true, true, true, nullptr},
        {true, true, false, false,
         "ERROR: Document has not been classified.\r(classify the document and save afterwards)"},
        {true, false, false, true, nullptr},
        {true, false, true, true, nullptr},
        {false, true, true, true, nullptr},
        {false, true, false, false,
         "ERROR: Document has not been classified.\r(classify the document and print afterwards)"},
        {false, false, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.save ? "save" : "print") << ", enforce " << c.enforce << ", marked " << c.marked);
        machine.transcript().clear();
        AddInGlobals& g = globals();
        g.config.excelEnforceMarking = c.enforce;
        // A sentinel: the global text changes only when a stored marking is re-applied.
        g.currentMarkingText = "unchanged";
        auto book = openBook();
        if (c.marked)
            book->customProperties->Add(kProperty, false, mkw::platform::msoPropertyTypeString, kConfidential);

        // save and print report whether the action went ahead, meaning no handler cancelled it.
        const bool done = c.save ? excel.save(book) : excel.print(book);
        EXPECT_EQ(done, c.goesAhead);
        if (c.marked) {
            expectSheets(*book, kConfidentialText, kConfidentialText);
            EXPECT_EQ(g.currentMarkingText, kConfidentialText);
            EXPECT_EQ(g.currentMarkingXJSON, kConfidential);
        } else {
            expectSheets(*book, "old header", "old footer");
            EXPECT_EQ(g.currentMarkingText, "unchanged");
        }
        if (c.box) {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].field("text"), c.box);
            EXPECT_EQ(boxes()[0].field("icon"), "error");
            EXPECT_EQ(boxes()[0].field("buttons"), "Abort");
        } else {
            EXPECT_TRUE(boxes().empty());
        }
    }
}

TEST_F(ExcelMarking, APassingCheckKeepsAnEarlierHandlersCancel)
{
    // A handler that cancels every save, registered before the module's handler, so the module
    // sees cancel already set.
    struct Canceller : mkw::platform::excel::ApplicationEvents {
        void WorkbookBeforeSave(const std::shared_ptr<mkw::platform::excel::Workbook>&, bool&, bool& cancel) override
        {
            cancel = true;
        }
    } canceller;
    // Unadvising and advising again puts the module after the canceller in the event order.
    excel.unadvise(&module.adxExcelAppEvents1);
    excel.advise(&canceller);
    excel.advise(&module.adxExcelAppEvents1);
    auto book = openBook();
    // With enforcement off the module does not clear the earlier cancel, so the save stays
    // refused.
    EXPECT_FALSE(excel.save(book)); // enforcement off
    globals().config.excelEnforceMarking = true;
    EXPECT_FALSE(excel.save(book));
    EXPECT_EQ(boxes().size(), 1u); // refused by the check as well
    // Now the book is marked: there is no further box and the save is still cancelled, yet the
    // stored marking is re-applied.
    book->customProperties->Add(kProperty, false, mkw::platform::msoPropertyTypeString, kConfidential);
    EXPECT_FALSE(excel.save(book));
    EXPECT_EQ(boxes().size(), 1u);
    expectSheets(*book, kConfidentialText, kConfidentialText); // the passing check still re-applied the marking
    excel.unadvise(&canceller);
}

TEST_F(ExcelMarking, TheCheckBeforeSaveConcernsTheWorkbookBeingSaved)
{
    globals().config.excelEnforceMarking = true;
    auto unmarked = openBook("Unmarked");
    auto marked = openBook("Marked");
    marked->customProperties->Add(kProperty, false, mkw::platform::msoPropertyTypeString, kConfidential);

    // Saving Unmarked while Marked is active refuses Unmarked and leaves Marked's sheets alone.
    excel.activate(marked);
    EXPECT_FALSE(excel.save(unmarked));
    EXPECT_EQ(boxes().size(), 1u);
    expectSheets(*marked, "old header", "old footer");

    excel.activate(unmarked);
    // Printing Marked while Unmarked is active re-applies only Marked's own marking.
    EXPECT_TRUE(excel.print(marked));
    expectSheets(*marked, kConfidentialText, kConfidentialText);
    expectSheets(*unmarked, "old header", "old footer");
}

TEST_F(ExcelMarking, AMarkingThatNamesNoClassificationIsNeverReappliedAndTheWorkbookCountsAsUnclassified)
{
    const std::string unreadable = "ERROR: The classification of the workbook cannot be read.";
    const std::string gone =
        "ERROR: The classification \"TOP SECRET\" of the workbook is no longer in the configuration.";
    // A blank text, an empty object, a marking without x-class and cut-short JSON all count as
    // unreadable; a class that is not in the configuration gives the "no longer" reason.
    const struct {
        const char* stored;
        const std::string& reason;
    } cases[] = {
        {" ", unreadable},
        {"{}", unreadable},
        {R"({"x-rel":["XCAN"]})", unreadable},
        {R"({"x-class":"S",)", unreadable},
        {R"({"x-class":"TOP SECRET","x-rel":[]})", gone},
    };
    AddInGlobals& g = globals();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto book = openBook();
        book->customProperties->Add(kProperty, false, mkw::platform::msoPropertyTypeString, c.stored);
        // Enforced: refused with the reason, nothing written.
        machine.transcript().clear();
        g.config.excelEnforceMarking = true;
        // Enforced: both actions are refused, with one box each that names the action.
        EXPECT_FALSE(excel.save(book));
        EXPECT_FALSE(excel.print(book));
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[0].field("text"), c.reason + "\r(classify the document and save afterwards)");
        EXPECT_EQ(boxes()[1].field("text"), c.reason + "\r(classify the document and print afterwards)");
        EXPECT_EQ(boxes()[0].field("buttons"), "Abort");
        // Not enforced: saved and printed as they are, as a workbook without a marking would be.
        g.config.excelEnforceMarking = false;
        // Not enforced: both go ahead with no new box, as they would for an unmarked book.
        EXPECT_TRUE(excel.save(book));
        EXPECT_TRUE(excel.print(book));
        EXPECT_EQ(boxes().size(), 2u);
        // A new sheet gets no marking the workbook does not carry, and the user is told why.
        excel.newSheet(book, "Sheet4");
        // A new sheet gets no marking; a third box names the reason instead.
        ASSERT_EQ(boxes().size(), 3u);
        EXPECT_EQ(boxes()[2].field("text"), c.reason + "\r(classify the workbook, then its new sheet is marked too)");
        EXPECT_FALSE(module.verifyMarkerInSheet()); // the PDF export asks for a classification
        // Removing the new sheet lets expectSheets check only the original sheets, which keep
        // their old texts, while the stored property stays unchanged.
        book->sheets.pop_back();
        expectSheets(*book, "old header", "old footer");
        EXPECT_EQ(property(*book), c.stored);
    }
}

TEST_F(ExcelMarking, AStoredMarkingThatCannotBePutBackStopsTheSaveAndThePrint)
{
    // A configuration changed since the workbook was marked composes a text longer than a header takes.
    globals().classificationFormat.afterComplClass = std::string(300, '-');
    // The 300-character afterComplClass makes the composed text longer than a header takes;
    // enforcement is left off, so the refusal comes from re-applying the stored marking.
    auto book = openBook();
    book->customProperties->Add(kProperty, false, mkw::platform::msoPropertyTypeString, kConfidential);
    EXPECT_FALSE(excel.save(book));
    EXPECT_FALSE(excel.print(book));
    ASSERT_EQ(boxes().size(), 2u);
    // Only the reason phrase is checked, not the whole message.
    EXPECT_NE(boxes()[0].field("text").find("The header or footer text is too long."), std::string::npos);
    expectSheets(*book, "old header", "old footer");
}

TEST_F(ExcelMarking, HiddenTestButtonWritesAndReadsBackItsProperty)
{
    auto book = openBook();
    // The handler takes a null sender; it writes kExcelTestPropertyName and shows the value read
    // back in a box without an icon.
    module.rtMarkwardenExcelControls0Controls5Click(nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].field("text"), "abcdefgh");
    EXPECT_EQ(boxes()[0].field("icon"), "none");
    EXPECT_EQ(book->customProperties->find(mkw::addin::kExcelTestPropertyName)->Value(), "abcdefgh");
}

} // namespace
