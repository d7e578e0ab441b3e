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

// A marked report with a second section; text with escapes, a tab and a line break.
std::shared_ptr<word::Document> markedReport(word::Application& app)
{
    auto doc = app.newDocument("Report");
    doc->setRich({{1, {{"Quarterly <report> & plan", CharFormat{"Arial", 28, 0x0000FF, true}}}},
                  {0, {{"tab\there\vnext line", CharFormat{}}}}});
    doc->addSection();
    for (int section = 1; section <= 2; ++section) {
        doc->header(section, 1).setRich({{1, {{"SECRET header " + std::to_string(section), CharFormat{}}}}});
        doc->footer(section, 1).setRich({{1, {{"SECRET footer", CharFormat{}}}}});
    }
    doc->Variables()->Item("xMarkingName")->SetValue(kMarking);
    return doc;
}

std::shared_ptr<excel::Workbook> markedBudget(excel::Application& app)
{
    auto book = app.newWorkbook("Budget");
    app.newSheet(book, "Costs & Plans");
    for (const auto& sheet : book->sheets) {
        sheet->pageSetup().setCenterHeader("SECRET budget");
        sheet->pageSetup().setCenterFooter("SECRET");
    }
    book->customProperties->Add("xMarkingName", false, platform::msoPropertyTypeString, kMarking);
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
                             "word/header1.xml w:hdr\n", "word/footer6.xml w:ftr\n", "word/footer12.xml w:ftr\n"})
        EXPECT_NE(docx.find(line), std::string::npos) << line << docx;
    const std::string xlsx = run(peer + quoted(dir / "Budget.XLSX"));
    EXPECT_NE(xlsx.find("xl/worksheets/sheet2.xml worksheet\n"), std::string::npos) << xlsx;
    const std::string pptx = run(peer + quoted(dir / "Deck.pptx"));
    for (const char* line : {"ppt/slides/slide2.xml p:sld\n", "ppt/tags/tag2.xml p:tagLst\n",
                             "ppt/theme/theme1.xml a:theme\n", "docProps/custom.xml Properties\n"})
        EXPECT_NE(pptx.find(line), std::string::npos) << line << pptx;
}

TEST(HostPackages, LibreOfficeOpensTheSavedPackages)
{
    if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "soffice is not installed";
    TempFolder dir;
    word::Application word;
    excel::Application excel;
    powerpoint::Application powerpoint;
    markedReport(word)->file.saveAs(dir / "Report.docx");
    markedBudget(excel)->file.saveAs(dir / "Budget.xlsx");
    markedDeck(powerpoint)->file.saveAs(dir / "Deck.pptx");

    const std::string soffice = "cd " + quoted(dir.path()) + " && HOME=" + quoted(dir.path()) +
                                " /usr/bin/soffice -env:UserInstallation=file://" + dir.path().string() +
                                "/profile --headless --convert-to ";
    run(soffice + "pdf --outdir out Report.docx Deck.pptx >/dev/null 2>&1");
    run(soffice + "fods --outdir out Budget.xlsx >/dev/null 2>&1");

    const std::string report = run("/usr/bin/pdftotext " + quoted(dir / "out/Report.pdf") + " -");
    for (const char* text : {"Quarterly <report> & plan", "tab", "next line", "SECRET header 1", "SECRET footer"})
        EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
    const std::string deck = run("/usr/bin/pdftotext " + quoted(dir / "out/Deck.pdf") + " -");
    for (const char* text : {"SECRET slide 1", "SECRET slide 2"})
        EXPECT_NE(deck.find(text), std::string::npos) << text << "\n" << deck;
    // LibreOffice's own rendering of the workbook keeps the sheets, the centre headers and the custom property.
    const std::string budget = test::readFile(dir / "out/Budget.fods");
    for (const char* text : {"table:name=\"Costs &amp; Plans\"", ">SECRET budget<",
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

// A host writes its own package only. A name chosen without an extension gets the host's, as the hosts add it, and
// the document takes it; a name with another extension is refused before anything happens, so that no file holds what
// its name does not say, and the document keeps the name and file it had.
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
        {budget->file, "Budget", "Budget.xlsx", ".xlsx", DocumentKind::spreadsheet},
        {budget->file, "Budget.csv", nullptr, ".xlsx", DocumentKind::spreadsheet},
        {deck->file, ".Deck", ".Deck.pptx", ".pptx", DocumentKind::presentation},
        {deck->file, "Deck.docx", nullptr, ".pptx", DocumentKind::presentation},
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
        EXPECT_FALSE(std::filesystem::exists(dir / c.chosen));
    }
}

} // namespace
} // namespace mkw::sim
