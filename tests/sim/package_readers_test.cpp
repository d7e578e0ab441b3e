// The simulated hosts open the packages they save as a user opens a saved file: a document, workbook or presentation
// saved and opened again is what it was, its marking where the hosts keep it included (the word processor's locked
// content controls and variables, the spreadsheet's centre headers and footers, chart sheets and properties, the
// presentation's tags, marker boxes, masters and properties), and its built-in properties; a file that is no such
// package is refused with the reason, and nothing is opened.

#include "platform/com.hpp"
#include "sim/excel_app.hpp"
#include "sim/ooxml_writer.hpp"
#include "sim/package_readers.hpp"
#include "sim/powerpoint_app.hpp"
#include "sim/word_app.hpp"
#include "support/test_files.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

using test::TempFolder;

// This is the marking JSON stored as a document variable, a custom property or a slide tag in the
// round-trip tests. Its exact text is compared after reopening.
constexpr const char* kMarking = R"({"type":"Normal","x-class":"SECRET","x-rel":[],"app":"Word"})";

// Wraps offsets start to end of a story in a rich-text content control tagged as the marking, with
// both lock flags set from locked. By default the control is locked, so a reopened marking refuses
// edits.
void markStory(word::Story& story, int start, int end, bool locked = true)
{
    auto control = story.addControl(platform::word::wdContentControlRichText, start, end);
    control->tag = "Markwarden_Class";
    control->title = "Classification";
    control->lockControl = control->lockContents = locked;
}

// Every story's readable dump, the variables and the built-in properties of a document.
std::string describe(word::Document& document)
{
    // Writes the section count, then each story's dump, then the variables and the built-in
    // properties, in the order the document yields them. Two documents describe alike only if all
    // of these match, order included.
    std::string text = "sections " + std::to_string(document.sectionCount()) + "\n";
    for (const auto& story : document.stories())
        text += story->dump() + "--\n";
    for (const auto& [name, value] : document.variables())
        text += name + "=" + value + "\n";
    for (int i = 1; i <= document.builtIn->Count(); ++i)
        text += document.builtIn->Item(i)->Name() + "=" + document.builtIn->Item(i)->Value() + "\n";
    return text;
}

TEST(PackageReaders, ASavedDocumentOpensAsItWasSavedItsMarkingLockedInItsControls)
{
    TempFolder dir;
    word::Application word;
    auto doc = word.newDocument("Report");
    // The rich text holds characters that need XML escaping, a tab and a vertical tab inside one
    // run, and a run with several format flags set. The round trip therefore covers escaping,
    // control characters and formatting at once.
    doc->setRich({{1, {{"Quarterly <report> & plan", CharFormat{"Arial", 28, 0x0000FF, true}}}},
                  {3,
                   {{"tab\there\vnext line ", CharFormat{}},
                    {"struck", CharFormat{"Courier", 20, 0, false, true, true, true}}}}});
    // A second section lets the stories of section 2 be set below and saved with the rest.
    doc->addSection();
    // Section 1: the marking's two paragraphs above the user's line; a run-level control amid the user's text.
    word::Story& header = doc->header(1, 1);
    header.setRich({{1, {{"SECRET", CharFormat{"Arial", 24, 0x0000FF, true}}}},
                    {1, {{"REL TO GER", CharFormat{}}}},
                    {0, {{"Draft of the plan", CharFormat{}}}}});
    // The range 0 to 18 covers both marking paragraphs with their marks: "SECRET" is 6, plus its
    // mark makes 7, plus "REL TO GER" at 10 and its mark makes 18. The user's "Draft of the plan"
    // stays outside the control.
    markStory(header, 0, 18);
    word::Story& footer = doc->footer(1, 2);
    footer.setRich({{2, {{"Page one SECRET end", CharFormat{}}}}});
    // "Page one " is 9 characters, so offsets 9 to 15 select exactly "SECRET". This is an unlocked
    // run-level control in the middle of the user's text.
    markStory(footer, 9, 15, false);
    // Start equals end, so this control holds no text and must still come back as an empty
    // control.
    markStory(doc->footer(2, 3), 0, 0); // an empty control
    // A marking that ends with a line break keeps its empty last line inside its control.
    word::ControlState endsEmpty;
    endsEmpty.end = 6; // "LAST", its mark and the empty line's mark, which stays outside
    endsEmpty.tag = "Markwarden_Class";
    doc->footer(2, 1).setRich({{1, {{"LAST", CharFormat{}}}}, {1, {}}, {0, {{"The user's footer", CharFormat{}}}}},
                              {endsEmpty});
    // The layout is checked before saving, so any difference after reopening comes from the writer
    // or the reader.
    ASSERT_EQ(doc->footer(2, 1).text(doc->footer(2, 1).controls()[0]->start, doc->footer(2, 1).controls()[0]->end),
              "LAST\r");
    doc->header(2, 1).setRich({{0, {{"Second section", CharFormat{}}}}});
    doc->Variables()->Item("X-Markwarden-Marking")->SetValue(kMarking);
    // The values include markup characters, a CR LF pair and non-ASCII UTF-8 bytes, so escaping
    // and line endings of built-in properties are exercised.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"Title", "Plan <2024> & more"},
                                      {"Subject", "Budget"},
                                      {"Author", "Ann"},
                                      {"Keywords", "plan, budget"},
                                      {"Comments", "two\r\nlines"},
                                      {"LastAuthor", "Bob"},
                                      {"Category", "Finance"},
                                      {"Manager", "Carol"},
                                      {"Company", "Example \xC3\x84G"}})
        doc->builtIn->Item(name)->SetValue(value);
    ASSERT_TRUE(doc->file.saveAs(dir / "Report.docx"));

    // A fresh application holds no documents, so whatever it shows afterwards comes only from
    // reading the file.
    word::Application again;
    const auto opened = again.openFile(dir / "Report.docx");
    // Comparing the whole readable state checks stories, controls, variables and properties
    // together, not just the marking.
    EXPECT_EQ(describe(*opened), describe(*doc));
    EXPECT_EQ(opened->Name(), "Report.docx");
    EXPECT_EQ(opened->Path(), dir.path().string());
    // A freshly opened file counts as saved, and the application makes it the active document.
    EXPECT_TRUE(opened->Saved());
    EXPECT_EQ(again.active(), opened);
    // The opened marking is locked as it was saved: the user's text beside it can be edited, the marking cannot.
    EXPECT_THROW(opened->header(1, 1).erase(*opened->header(1, 1).track(0, 3)), platform::ComError);
}

// A control over several paragraphs holds whole paragraphs in the file: the user's text in its first or last
// paragraph outside it becomes a paragraph of its own beside it, kept and outside the control.
TEST(PackageReaders, TextBesideAControlOverSeveralParagraphsStaysOutsideIt)
{
    TempFolder dir;
    word::Application word;
    auto doc = word.newDocument("Report");
    word::Story& header = doc->header(1, 1);
    header.setRich({{1, {{"Before SECRET", CharFormat{}}}}, {1, {{"REL TO GER after", CharFormat{}}}}});
    markStory(header, 7, 24);
    ASSERT_TRUE(doc->file.saveAs(dir / "Report.docx"));

    word::Application again;
    const word::Story& opened = again.openFile(dir / "Report.docx")->header(1, 1);
    // The control spanned offsets 7 to 24, from the end of the first paragraph into the second. On
    // reopening, "Before " and " after" each become a paragraph of their own, and the control
    // holds exactly the two middle ones.
    EXPECT_EQ(opened.text(), "Before \rSECRET\rREL TO GER\r after\r");
    ASSERT_EQ(opened.controls().size(), 1u);
    const auto& control = *opened.controls().front();
    EXPECT_EQ(opened.text(control.start, control.end), "SECRET\rREL TO GER");
    EXPECT_EQ(control.tag, "Markwarden_Class");
}

std::string describe(excel::Workbook& workbook)
{
    std::string text;
    // Lists worksheets, then chart sheets, then custom and built-in properties. Centre headers and
    // footers are kept verbatim, including their ampersand sequences.
    for (const auto& sheet : workbook.sheets)
        text += "sheet " + sheet->Name() + "|" + sheet->pageSetup().centerHeader() + "|" +
                sheet->pageSetup().centerFooter() + "\n";
    for (const auto& chart : workbook.chartSheets)
        text += "chart " + chart->name + "|" + chart->pageSetup.centerHeader() + "|" + chart->pageSetup.centerFooter() +
                "\n";
    for (int i = 1; i <= workbook.customProperties->Count(); ++i)
        text += workbook.customProperties->Item(i)->Name() + "=" + workbook.customProperties->Item(i)->Value() + "\n";
    for (int i = 1; i <= workbook.builtIn->Count(); ++i)
        text += workbook.builtIn->Item(i)->Name() + "=" + workbook.builtIn->Item(i)->Value() + "\n";
    return text;
}

TEST(PackageReaders, ASavedWorkbookOpensWithItsSheetsChartSheetsHeadersAndProperties)
{
    TempFolder dir;
    excel::Application excel;
    auto book = excel.newWorkbook("Budget");
    // One sheet name with an ampersand and one with non-ASCII UTF-8 bytes test how names are
    // escaped in the workbook part.
    excel.newSheet(book, "Costs & Plans");
    excel.newSheet(book, "\xC3\x84pfel");
    excel.newChartSheet(book, "Chart of costs");
    // The ampersand sequences, the doubled one included, must come back unchanged rather than
    // being expanded or collapsed.
    book->sheets[0]->pageSetup().setCenterHeader("SECRET &P of &N, R&&D");
    book->sheets[1]->pageSetup().setCenterFooter("SECRET");
    book->chartSheets[0]->pageSetup.setCenterHeader("SECRET chart");
    book->customProperties->Add("X-Markwarden-Marking", false, platform::msoPropertyTypeString, kMarking);
    book->builtIn->Item("Title")->SetValue("Budget 2024");
    book->builtIn->Item("Company")->SetValue("Example AG");
    ASSERT_TRUE(book->file.saveAs(dir / "Budget.xlsx"));

    excel::Application again;
    const auto opened = again.openFile(dir / "Budget.xlsx");
    EXPECT_EQ(describe(*opened), describe(*book));
    EXPECT_EQ(opened->Name(), "Budget.xlsx");
    EXPECT_EQ(again.ActiveWorkbook(), opened);
    // The opened workbook is the host's: a sheet named as one of its own is refused.
    EXPECT_THROW(again.newSheet(opened, "CHART OF COSTS"), platform::ComError);
}

std::string describe(powerpoint::Presentation& presentation)
{
    std::string text;
    // All three masters are dereferenced, so each must exist after reopening. Each line records
    // the master's size and the visibility and text of its header and footer.
    for (const auto* master :
         {presentation.slideMaster.get(), presentation.notesMaster.get(), presentation.handoutMaster.get()}) {
        const auto& hf = *master->headersFooters;
        text += "master " + std::to_string(master->width) + "x" + std::to_string(master->height) + " header " +
                std::to_string(hf.header->visible) + " " + hf.header->text + " footer " +
                std::to_string(hf.footer->visible) + " " + hf.footer->text + "\n";
    }
    for (const auto& slide : presentation.slides) {
        text += "slide\n";
        for (const auto& [name, value] : slide->tags->entries)
            text += " tag " + name + "=" + value + "\n";
        // Shapes are listed in order with name, position and size. Only shapes with a text frame
        // add their runs, each with font, size, colour, bold, italic, underline and alignment, so
        // formatting is compared run by run.
        for (const auto& shape : slide->shapes->items) {
            text += " shape " + shape->Name() + " " + std::to_string(shape->left) + "," + std::to_string(shape->top) +
                    " " + std::to_string(shape->width) + "x" + std::to_string(shape->height) + "\n";
            if (!shape->textFrame) continue;
            for (const auto& run : shape->textFrame->store->runs())
                text += "  run " + run.format.font + " " + std::to_string(run.format.size) + " " +
                        std::to_string(run.format.color) + " " + std::to_string(run.format.bold) +
                        std::to_string(run.format.italic) + std::to_string(run.format.underline) + " " +
                        powerpoint::alignmentName(run.alignment) + " [" + run.text + "]\n";
        }
    }
    for (int i = 1; i <= presentation.customProperties->Count(); ++i)
        text += presentation.customProperties->Item(i)->Name() + "=" + presentation.customProperties->Item(i)->Value() +
                "\n";
    return text;
}

TEST(PackageReaders, ASavedPresentationOpensWithItsSlidesTagsMarkersAndMasters)
{
    TempFolder dir;
    powerpoint::Application powerpoint;
    auto deck = powerpoint.newPresentation("Deck");
    for (int i = 0; i < 2; ++i) {
        auto slide = powerpoint.newSlide(deck);
        auto box = slide->Shapes()->AddTextbox(platform::powerpoint::msoTextOrientationHorizontal, 100, 480, 400, 40);
        box->SetName("Markwarden");
        auto range = box->TextFrame()->TextRange();
        // The text mixes a paragraph separator and a vertical tab, and its last part differs per
        // slide, so the two slides cannot be mistaken for each other.
        range->SetText("SECRET\rREL TO GER\vslide " + std::to_string(i + 1));
        range->SetFontName("Arial");
        range->SetFontBold(1);
        range->SetFontColorRGB(0x0000FF);
        // Characters(1, 6) covers "SECRET" only, so the box's text splits into runs of two sizes.
        range->Characters(1, 6)->SetFontSize(24);
        range->SetParagraphAlignment(platform::PpParagraphAlignment::ppAlignCenter);
        slide->Tags()->Add("X-Markwarden-Marking", kMarking);
    }
    // This shape has no text frame and is pushed straight onto the shape list. It checks that a
    // non-text shape keeps its name and geometry.
    deck->slides[1]->shapes->items.push_back(std::make_shared<powerpoint::Shape>("Picture 3", 10, 20, 30, 40, false));
    deck->customProperties->Add("X-Markwarden-Marking", false, platform::msoPropertyTypeString, kMarking);
    // The masters differ in which header or footer is visible and what it holds, including a
    // paragraph break. Each of these states must survive.
    deck->notesMaster->headersFooters->header->visible = 1;
    deck->notesMaster->headersFooters->header->text = "SECRET(GEHEIM)";
    deck->notesMaster->headersFooters->footer->text = "SECRET footer";
    deck->handoutMaster->headersFooters->footer->visible = 1;
    deck->handoutMaster->headersFooters->footer->text = "SECRET\rhandout";
    ASSERT_TRUE(deck->file.saveAs(dir / "Deck.pptx"));

    powerpoint::Application again;
    const auto opened = again.openFile(dir / "Deck.pptx");
    EXPECT_EQ(describe(*opened), describe(*deck));
    EXPECT_EQ(opened->FullName(), (dir / "Deck.pptx").string());
    ASSERT_EQ(again.window()->selected.size(), 1u); // the first slide, in view
    EXPECT_EQ(again.window()->selected.front(), opened->slides.front());
}

// A file that is no package of the host's kind is refused with its name and the reason; nothing is opened.
TEST(PackageReaders, AFileThatIsNoPackageOfTheHostsKindIsRefusedWithTheReason)
{
    TempFolder dir;
    word::Application word;
    word.newDocument("Report")->file.saveAs(dir / "Report.docx");
    test::writeFile(dir / "notes.docx", "plain text");
    test::writeFile(dir / "empty.xlsx", "");
    struct Case {
        const char* file;
        const char* host;
        const char* reason;
    } cases[] = {
        {"notes.docx", "word", "it is no document of this application"},
        {"empty.xlsx", "excel", "it is no document of this application"},
        {"missing.pptx", "powerpoint", "the file cannot be read"},
        {"Report.docx", "excel", "it is no document of this application"},
        {"Report.docx", "powerpoint", "it is no document of this application"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.file);
        // The applications are fresh for each case, so the emptiness checks below see only what
        // this one attempt may have added.
        word::Application wordApp;
        excel::Application excelApp;
        powerpoint::Application powerpointApp;
        try {
            const std::string host = c.host;
            // Only the host the case names tries to open the file; the other two stay untouched.
            if (host == "word") wordApp.openFile(dir / c.file);
            if (host == "excel") excelApp.openFile(dir / c.file);
            if (host == "powerpoint") powerpointApp.openFile(dir / c.file);
            // This line is reached only if openFile returned without throwing.
            ADD_FAILURE() << "opened";
        } catch (const platform::ComError& e) {
            // The message quotes the bare file name, not the full path, followed by the reason.
            EXPECT_EQ(std::string(e.what()), std::string("\"") + c.file + "\" cannot be opened: " + c.reason + ".");
        }
        EXPECT_TRUE(wordApp.documents().empty());
        EXPECT_TRUE(excelApp.workbooks().empty());
        EXPECT_TRUE(powerpointApp.presentations().empty());
    }
}

// A package of one main part (and the parts given) in the package format, written to `file`.
void writePackage(const std::filesystem::path& file, const std::string& mainPart, const std::string& contentType,
                  const std::string& mainXml, std::vector<PackagePart> parts = {})
{
    // The package relationships part and the main part are placed ahead of the given parts. The
    // officeDocument relationship then names the main part, and the extra parts follow in the
    // order given.
    parts.insert(parts.begin(), {{"_rels/.rels", "", relationshipsXml({{"officeDocument", mainPart}})},
                                 {mainPart, contentType, mainXml}});
    test::writeFile(file, packageBytes(parts));
}

std::string repeated(const std::string& text, std::size_t count)
{
    std::string out;
    // The final size is known up front, so reserving it avoids repeated growth while the oversized
    // test documents are built.
    out.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

// What a few bytes of a file make into objects of the host stays within limits far above real documents: beyond
// them, a file is refused as too large, before the host holds what it claims.
TEST(PackageReaders, AFileClaimingMoreThanTheLimitsIsRefusedAsTooLarge)
{
    TempFolder dir;
    const std::string w =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    const std::string docx = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    // Each empty paragraph carries its own section properties, and one more is written than
    // kMaxSections, so the count crosses the limit by exactly one.
    writePackage(dir / "sections.docx", "word/document.xml", docx,
                 w + repeated("<w:p><w:pPr><w:sectPr/></w:pPr></w:p>", PackageLimits::kMaxSections + 1) +
                     "</w:body></w:document>");
    // One more empty content control is written than kMaxControls, with nothing else in the body.
    writePackage(dir / "controls.docx", "word/document.xml", docx,
                 w + repeated("<w:sdt/>", PackageLimits::kMaxControls + 1) + "</w:body></w:document>");
    const std::string s = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // Every sheet entry names rId1, yet the workbook has no relationships part. The expected
    // refusal is still "larger", so the sheet count is checked before any sheet is resolved.
    writePackage(dir / "sheets.xlsx", "xl/workbook.xml",
                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
                 "<workbook " + s + "><sheets>" +
                     repeated("<sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/>", PackageLimits::kMaxSheets + 1) +
                     "</sheets></workbook>");
    const std::string p = "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const std::string pptx = "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
    writePackage(dir / "slides.pptx", "ppt/presentation.xml", pptx,
                 "<p:presentation " + p + "><p:sldIdLst>" +
                     repeated("<p:sldId r:id=\"rId1\"/>", PackageLimits::kMaxSlides + 1) +
                     "</p:sldIdLst></p:presentation>");
    // Here a single slide's relationship is written, so the reader reaches the slide part and
    // meets one shape more than kMaxShapes.
    writePackage(dir / "shapes.pptx", "ppt/presentation.xml", pptx,
                 "<p:presentation " + p + "><p:sldIdLst><p:sldId r:id=\"rId1\"/></p:sldIdLst></p:presentation>",
                 {{"ppt/_rels/presentation.xml.rels", "", relationshipsXml({{"slide", "slides/slide1.xml"}})},
                  {"ppt/slides/slide1.xml", "",
                   "<p:sld " + p + "><p:cSld><p:spTree>" + repeated("<p:sp/>", PackageLimits::kMaxShapes + 1) +
                       "</p:spTree></p:cSld></p:sld>"}});
    word::Application word;
    excel::Application excel;
    powerpoint::Application powerpoint;
    // Each case pairs a file with the host that opens it. All cases share one application of each
    // kind, so the final checks cover every attempt.
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
        {"sections.docx", [&](const auto& file) { word.openFile(file); }},
        {"controls.docx", [&](const auto& file) { word.openFile(file); }},
        {"sheets.xlsx", [&](const auto& file) { excel.openFile(file); }},
        {"slides.pptx", [&](const auto& file) { powerpoint.openFile(file); }},
        {"shapes.pptx", [&](const auto& file) { powerpoint.openFile(file); }},
    };
    for (const auto& [file, open] : cases) {
        SCOPED_TRACE(file);
        try {
            open(dir / file);
            ADD_FAILURE() << "opened";
        } catch (const platform::ComError& e) {
            // Every oversized file fails with this same message, whichever limit it crosses.
            EXPECT_EQ(std::string(e.what()),
                      std::string("\"") + file + "\" cannot be opened: it is larger than this application reads.");
        }
    }
    // No refusal leaves a document, workbook or presentation behind in any of the shared
    // applications.
    EXPECT_TRUE(word.documents().empty());
    EXPECT_TRUE(excel.workbooks().empty());
    EXPECT_TRUE(powerpoint.presentations().empty());
}

} // namespace
} // namespace mkw::sim
