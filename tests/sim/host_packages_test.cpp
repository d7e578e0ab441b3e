// The simulated hosts save real packages: a marked document, workbook or presentation saved as .docx, .xlsx or .pptx
// is a package that python3's zipfile and XML parser take apart, that LibreOffice opens and renders, and whose
// marking the document readers find where the hosts keep it.

#include "sim/document_file_reader.hpp"
#include "sim/excel_app.hpp"
#include "sim/powerpoint_app.hpp"
#include "sim/word_app.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

using test::quoted;
using test::run;
using test::TempFolder;

const std::string kMarking = R"({"type":"Normal","x-class":"SECRET","x-rel":["GER"],"app":"Word"})";

// A marked report with a second section: text with escapes, a tab and a line break; in each section's primary header
// and footer the marking in its locked control beside the user's own line; and properties of its own.
std::shared_ptr<word::Document> markedReport(word::Application& app)
{
    auto doc = app.newDocument("Report");
    doc->setRich({{1, {{"Quarterly <report> & plan", CharFormat{"Arial", 28, 0x0000FF, true}}}},
                  {0, {{"tab\there\vnext line", CharFormat{}}}}});
    doc->addSection();
    for (int section = 1; section <= 2; ++section) {
        for (word::Story* story : {&doc->header(section, 1), &doc->footer(section, 1)}) {
            const std::string marking = story == &doc->footer(section, 1) ? "SECRET footer" : "SECRET header";
            story->setRich(
                {{1, {{marking, CharFormat{}}}}, {0, {{"The user's line " + std::to_string(section), CharFormat{}}}}});
            auto control =
                story->addControl(platform::word::wdContentControlRichText, 0, static_cast<int>(marking.size()));
            control->tag = "Markwarden_Class";
            control->title = "Classification";
            control->lockControl = control->lockContents = true;
        }
    }
    doc->Variables()->Item("xMarkingName")->SetValue(kMarking);
    doc->builtIn->Item("Title")->SetValue("Quarterly plan");
    doc->builtIn->Item("Company")->SetValue("Example AG");
    return doc;
}

std::shared_ptr<excel::Workbook> markedBudget(excel::Application& app)
{
    auto book = app.newWorkbook("Budget");
    app.newSheet(book, "Costs & Plans");
    app.newChartSheet(book, "Chart of costs");
    for (const auto& sheet : book->sheets) {
        sheet->pageSetup().setCenterHeader("SECRET budget");
        sheet->pageSetup().setCenterFooter("SECRET");
    }
    book->chartSheets[0]->pageSetup.setCenterHeader("SECRET chart");
    book->customProperties->Add("xMarkingName", false, platform::msoPropertyTypeString, kMarking);
    book->builtIn->Item("Title")->SetValue("Budget 2024");
    book->builtIn->Item("Company")->SetValue("Example AG");
    return book;
}

std::shared_ptr<powerpoint::Presentation> markedDeck(powerpoint::Application& app)
{
    auto deck = app.newPresentation("Deck");
    for (int i = 0; i < 2; ++i) {
        auto slide = app.newSlide(deck);
        auto box = slide->Shapes()->AddTextbox(platform::powerpoint::msoTextOrientationHorizontal, 100, 480, 400, 40);
        box->SetName("Markwarden");
        box->TextFrame()->TextRange()->SetText("SECRET slide " + std::to_string(i + 1));
        slide->Tags()->Add("xMarkingName", kMarking);
    }
    deck->customProperties->Add("xMarkingName", false, platform::msoPropertyTypeString, kMarking);
    deck->customProperties->Add("defaultMarking", false, platform::msoPropertyTypeString, kMarking);
    for (const auto& master : {deck->notesMaster, deck->handoutMaster}) {
        master->headersFooters->header->visible = 1;
        master->headersFooters->header->text = "SECRET(GEHEIM)";
        master->headersFooters->footer->text = "SECRET(GEHEIM)";
    }
    return deck;
}

std::string valueOf(const DocumentValues& read, const std::string& name)
{
    for (const auto& [key, value] : read.values)
        if (key == name) return value;
    return "(none)";
}

TEST(HostPackages, SavedPackagesHoldTheMarkingWhereTheReadersLook)
{
    TempFolder dir;
    word::Application word;
    excel::Application excel;
    powerpoint::Application powerpoint;
    markedReport(word)->file.saveAs(dir / "Report.docx");
    markedBudget(excel)->file.saveAs(dir / "Budget.XLSX"); // the extension in any letter case
    markedDeck(powerpoint)->file.saveAs(dir / "Deck.pptx");

    const DocumentValues report = readDocumentValues(dir / "Report.docx", DocumentKind::wordProcessing);
    EXPECT_EQ(report.status, ReadStatus::read);
    EXPECT_EQ(valueOf(report, "xMarkingName"), kMarking);
    const DocumentValues budget = readDocumentValues(dir / "Budget.XLSX", DocumentKind::spreadsheet);
    EXPECT_EQ(valueOf(budget, "xMarkingName"), kMarking);
    const DocumentValues deck = readDocumentValues(dir / "Deck.pptx", DocumentKind::presentation);
    EXPECT_EQ(valueOf(deck, "xMarkingName"), kMarking);
    EXPECT_EQ(valueOf(deck, "defaultMarking"), kMarking);

    // The peer takes every package apart: checksums, well-formed parts, a content type for each.
    const std::string peer = "/usr/bin/python3 " MKW_SOURCE_DIR "/tests/sim/package_peer.py ";
    const std::string docx = run(peer + quoted(dir / "Report.docx"));
    for (const char* line : {"word/document.xml w:document\n", "word/settings.xml w:settings\n",
                             "word/header1.xml w:hdr\n", "word/footer6.xml w:ftr\n", "word/footer12.xml w:ftr\n",
                             "docProps/core.xml cp:coreProperties\n", "docProps/app.xml Properties\n"})
        EXPECT_NE(docx.find(line), std::string::npos) << line << docx;
    const std::string xlsx = run(peer + quoted(dir / "Budget.XLSX"));
    for (const char* line : {"xl/worksheets/sheet2.xml worksheet\n", "xl/chartsheets/sheet1.xml chartsheet\n",
                             "xl/drawings/drawing1.xml xdr:wsDr\n", "xl/charts/chart1.xml c:chartSpace\n",
                             "docProps/core.xml cp:coreProperties\n"})
        EXPECT_NE(xlsx.find(line), std::string::npos) << line << xlsx;
    const std::string pptx = run(peer + quoted(dir / "Deck.pptx"));
    for (const char* line :
         {"ppt/slides/slide2.xml p:sld\n", "ppt/tags/tag2.xml p:tagLst\n", "ppt/theme/theme1.xml a:theme\n",
          "docProps/custom.xml Properties\n", "ppt/notesMasters/notesMaster1.xml p:notesMaster\n",
          "ppt/handoutMasters/handoutMaster1.xml p:handoutMaster\n"})
        EXPECT_NE(pptx.find(line), std::string::npos) << line << pptx;

    // What python's XML parser finds where the marking and the properties are kept.
    const std::string found =
        run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/sim/package_marking.py " + quoted(dir / "Report.docx") + " " +
            quoted(dir / "Budget.XLSX") + " " + quoted(dir / "Deck.pptx"));
    for (const char* line :
         {"word/header1.xml control Markwarden_Class Classification sdtContentLocked: SECRET header\n",
          "word/footer4.xml control Markwarden_Class Classification sdtContentLocked: SECRET footer\n",
          "word/header1.xml text: SECRET headerThe user's line 1\n", "docProps/core.xml title: Quarterly plan\n",
          "docProps/app.xml Company: Example AG\n", "xl/workbook.xml sheet: Chart of costs\n",
          "xl/chartsheets/sheet1.xml header: &CSECRET chart\n", "docProps/core.xml title: Budget 2024\n",
          "ppt/notesMasters/notesMaster1.xml text: SECRET(GEHEIM)SECRET(GEHEIM)\n",
          "ppt/handoutMasters/handoutMaster1.xml text: SECRET(GEHEIM)SECRET(GEHEIM)\n"})
        EXPECT_NE(found.find(line), std::string::npos) << line << found;
}

// LibreOffice opens what the hosts saved, once opened again and saved again by them: the marking once in each header
// and footer, the user's text, the properties, the chart sheet.
TEST(HostPackages, LibreOfficeOpensThePackagesSavedOpenedAndSavedAgain)
{
    if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "soffice is not installed";
    TempFolder dir;
    word::Application word;
    excel::Application excel;
    powerpoint::Application powerpoint;
    markedReport(word)->file.saveAs(dir / "Report.docx");
    markedBudget(excel)->file.saveAs(dir / "Budget.xlsx");
    markedDeck(powerpoint)->file.saveAs(dir / "Deck.pptx");
    ASSERT_TRUE(word.openFile(dir / "Report.docx")->file.save());
    ASSERT_TRUE(excel.openFile(dir / "Budget.xlsx")->file.save());
    ASSERT_TRUE(powerpoint.openFile(dir / "Deck.pptx")->file.save());

    const std::string soffice = "cd " + quoted(dir.path()) + " && HOME=" + quoted(dir.path()) +
                                " /usr/bin/soffice -env:UserInstallation=file://" + dir.path().string() +
                                "/profile --headless --convert-to ";
    run(soffice + "pdf --outdir out Report.docx Deck.pptx >/dev/null 2>&1");
    run(soffice + "fods --outdir out Budget.xlsx >/dev/null 2>&1");

    // Two pages, one a section, each with its header and footer once.
    const std::string report = run("/usr/bin/pdftotext " + quoted(dir / "out/Report.pdf") + " -");
    for (const char* text : {"Quarterly <report> & plan", "tab", "next line", "The user's line 1", "The user's line 2"})
        EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
    std::size_t markings = 0;
    for (std::size_t at = report.find("SECRET header"); at != std::string::npos;
         at = report.find("SECRET header", at + 1))
        ++markings;
    EXPECT_EQ(markings, 2u) << report;
    const std::string info = run("/usr/bin/pdfinfo " + quoted(dir / "out/Report.pdf"));
    EXPECT_TRUE(info.starts_with("Title:") && info.substr(0, info.find('\n')).ends_with(" Quarterly plan")) << info;
    const std::string deck = run("/usr/bin/pdftotext " + quoted(dir / "out/Deck.pdf") + " -");
    for (const char* text : {"SECRET slide 1", "SECRET slide 2"})
        EXPECT_NE(deck.find(text), std::string::npos) << text << "\n" << deck;
    // LibreOffice's own rendering of the workbook keeps the sheets, the centre headers and the properties.
    const std::string budget = test::readFile(dir / "out/Budget.fods");
    for (const char* text :
         {"table:name=\"Costs &amp; Plans\"", "table:name=\"Chart of costs\"", ">SECRET budget<",
          "<dc:title>Budget 2024</dc:title>", "<meta:user-defined meta:name=\"Company\">Example AG</meta:user-defined>",
          "<meta:user-defined meta:name=\"xMarkingName\">{&quot;type&quot;"})
        EXPECT_NE(budget.find(text), std::string::npos) << text;
}

// Save and Save As write the file whole or not at all, and Save writes the document as it now is to its file.
TEST(HostPackages, SavingWritesTheFileWholeAndAgainAtEverySave)
{
    TempFolder dir;
    word::Application word;
    auto doc = markedReport(word);
    EXPECT_TRUE(doc->file.saveAs(dir / "Report.docx"));
    doc->Variables()->Item("xMarkingName")->SetValue("changed");
    EXPECT_TRUE(doc->file.save());
    EXPECT_EQ(valueOf(readDocumentValues(dir / "Report.docx", DocumentKind::wordProcessing), "xMarkingName"),
              "changed");

    EXPECT_THROW(doc->file.saveAs(dir / "no/such/folder/Report.docx"), platform::ComError);
    EXPECT_EQ(doc->file.folder, dir.path()); // still the file saved before

    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u); // no temporary file is left behind
}

// A host writes its own package only. A name chosen without an extension, or with dots that end in no document
// format's extension, gets the host's, as the hosts add it, and the document takes it; a name ending in another
// format's extension is refused before anything happens, so that no file holds what its name does not say, and the
// document keeps the name and file it had.
TEST(HostPackages, SaveAsWritesOnlyTheHostsFormat)
{
    TempFolder dir;
    word::Application word;
    excel::Application excel;
    powerpoint::Application powerpoint;
    const auto report = markedReport(word);
    const auto budget = markedBudget(excel);
    const auto deck = markedDeck(powerpoint);
    struct Case {
        SavedFile& file;
        const char* chosen;
        const char* saved; // none: refused
        const char* extension;
        DocumentKind kind;
    } cases[] = {
        {report->file, "Report", "Report.docx", ".docx", DocumentKind::wordProcessing},
        {report->file, "Report.doc", nullptr, ".docx", DocumentKind::wordProcessing},
        {report->file, "Report.txt", nullptr, ".docx", DocumentKind::wordProcessing},
        {report->file, "Minutes 2024.03.05", "Minutes 2024.03.05.docx", ".docx", DocumentKind::wordProcessing},
        {report->file, "Report.final.DOCX", "Report.final.DOCX", ".docx", DocumentKind::wordProcessing},
        {report->file, "Report.pdf", nullptr, ".docx", DocumentKind::wordProcessing},
        {budget->file, "Budget", "Budget.xlsx", ".xlsx", DocumentKind::spreadsheet},
        {budget->file, "Budget.csv", nullptr, ".xlsx", DocumentKind::spreadsheet},
        {deck->file, ".Deck", ".Deck.pptx", ".pptx", DocumentKind::presentation},
        {deck->file, "Deck.docx", nullptr, ".pptx", DocumentKind::presentation},
        {deck->file, "Q3 v1.2", "Q3 v1.2.pptx", ".pptx", DocumentKind::presentation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const std::string before = c.file.fileName;
        if (c.saved) {
            ASSERT_TRUE(c.file.saveAs(dir / c.chosen));
            EXPECT_EQ(c.file.fileName, c.saved);
            EXPECT_EQ(c.file.folder, dir.path());
            EXPECT_EQ(valueOf(readDocumentValues(dir / c.saved, c.kind), "xMarkingName"), kMarking);
        } else {
            try {
                c.file.saveAs(dir / c.chosen);
                ADD_FAILURE() << "saved as " << c.chosen;
            } catch (const platform::ComError& e) {
                EXPECT_EQ(std::string(e.what()), std::string("The document cannot be saved as \"") + c.chosen +
                                                     "\": this application saves " + c.extension +
                                                     " files only (name the file with that extension).");
            }
            EXPECT_EQ(c.file.fileName, before);
        }
        if (!c.saved || std::string(c.saved) != c.chosen) {
            EXPECT_FALSE(std::filesystem::exists(dir / c.chosen));
        }
    }
}

} // namespace
} // namespace mkw::sim
