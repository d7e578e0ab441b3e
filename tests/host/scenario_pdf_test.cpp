#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"
#include "sim/pdf_render.hpp"
#include "support/test_files.hpp"

namespace {

using namespace mkw::host;

using ScenarioPdf = HostTest;

TEST_F(ScenarioPdf, SavesTheActiveDocumentAsAFileAndShowsAPdfsMetadata)
{
    mkw::test::TempFolder dir;
    mkw::sim::writeSimulatedPdf(dir / "Deck.pdf", {"PowerPoint", {"Deck"}, {}});
    ScenarioRunner runner(machine, library);
    const std::string folder = dir.path().string();
    int failures = runner.run(parseScenario("start powerpoint\n"
                                            "new-document Deck.pptx\n"
                                            "save-as \"" +
                                            folder +
                                            "/Deck.pptx\"\n"
                                            "show pdf \"" +
                                            folder +
                                            "/Deck.pdf\"\n"
                                            "show pdf \"" +
                                            folder +
                                            "/missing.pdf\"\n"
                                            "echo never\n"));
    EXPECT_EQ(failures, 1); // the missing PDF stops the scenario
    auto results = machine.transcript().entries("result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].field("save-as"), "saved");
    auto pdfs = machine.transcript().entries("pdf");
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pdfs[0].field("metadata"), mkw::sim::simulatedXmpPacket({"PowerPoint", {"Deck"}, {}}));
    EXPECT_EQ(machine.transcript().entries("scenario-error").size(), 1u);
    for (const auto& note : machine.transcript().entries("note"))
        EXPECT_NE(note.field("text"), "never");
}

// A PDF whose metadata stream inflates from about 64 KiB to 64 MiB, written by python3.
std::filesystem::path writeFlateBomb(const mkw::test::TempFolder& dir)
{
    const auto file = dir / "bomb.pdf";
    mkw::test::run(
        "/usr/bin/python3 -c \"import sys, zlib\n"
        "data = zlib.compress(b' ' * (64 << 20), 9)\n"
        "objects = [b'<< /Type /Catalog /Pages 2 0 R /Metadata 3 0 R >>',\n"
        "           b'<< /Type /Pages /Kids [] /Count 0 >>',\n"
        "           b'<< /Type /Metadata /Subtype /XML /Filter /FlateDecode /Length %d >>\\nstream\\n'\n"
        "           % len(data) + data + b'\\nendstream']\n"
        "out = b'%PDF-1.7\\n'\n"
        "offsets = []\n"
        "for number, body in enumerate(objects, 1):\n"
        "    offsets.append(len(out))\n"
        "    out += b'%d 0 obj\\n' % number + body + b'\\nendobj\\n'\n"
        "xref = len(out)\n"
        "out += b'xref\\n0 4\\n0000000000 65535 f \\n' + b''.join(b'%010d 00000 n \\n' % o for o in offsets)\n"
        "out += b'trailer\\n<< /Size 4 /Root 1 0 R >>\\nstartxref\\n%d\\n%%%%EOF\\n' % xref\n"
        "open(sys.argv[1], 'wb').write(out)\" " +
        mkw::test::quoted(file));
    return file;
}

TEST_F(ScenarioPdf, AMetadataStreamThatInflatesBeyondTheCapIsRefused)
{
    mkw::test::TempFolder dir;
    const auto bomb = writeFlateBomb(dir);
    ASSERT_LT(std::filesystem::file_size(bomb), 1u << 20);
    ScenarioRunner runner(machine, library);
    EXPECT_EQ(runner.run(parseScenario("show pdf \"" + bomb.string() + "\"\n")), 1);
    EXPECT_TRUE(machine.transcript().entries("pdf").empty());
    auto errors = machine.transcript().entries("scenario-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("message"), "cannot read " + bomb.string() + ": its metadata text is larger than 8 MiB");
}

// What pdftotext reads from the word processor's and the spreadsheet's exported PDFs: the marking their headers
// and footers carry.
TEST_F(ScenarioPdf, ExportedPdfsShowTheMarkingOfTheHeadersAndFooters)
{
    mkw::test::TempFolder dir;
    const std::string folder = dir.path().string();
    ScenarioRunner runner(machine, library);
    int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start word
advance 600ms
new-document Report
save-as ")" + folder + R"(/Report.docx"
click Word.Markwarden.PdfExport
quit
start excel
advance 600ms
new-document Book
new-sheet Costs
save-as ")" + folder + R"(/Book.xlsx"
click Excel.Markwarden.PdfExport
quit
)"));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mkw::test::run("pdftotext " + mkw::test::quoted(dir / "Report.pdf") + " -"),
              "INTERNAL(INTERN)\nINTERNAL(INTERN)\n\n\f");
    EXPECT_EQ(mkw::test::run("pdftotext " + mkw::test::quoted(dir / "Book.pdf") + " -"),
              "INTERNAL(INTERN)\nSheet1\nINTERNAL(INTERN)\nCosts\n\n\f");
}

// A marking whose classification holds an en dash and an umlaut is printed whole: every character of it is in the
// standard encoding of the page's font. The PDF beside the document in the documents folder is found by its
// %DOCUMENTS% name, as the document was saved.
TEST_F(ScenarioPdf, AMarkingWithTypographicCharactersIsPrintedWhole)
{
    mkw::test::TempFolder folder;
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" +
                                                  nonAsciiConfiguration(folder).string() + R"("
register
start word
advance 600ms
new-document Report
click Word.Markwarden.Classify.Menu.Slot5
save-as "%DOCUMENTS%/report.docx"
click Word.Markwarden.PdfExport
show pdf "%DOCUMENTS%/report.pdf"
quit
)"));
    EXPECT_EQ(failures, 0);
    const auto pdf = *machine.profile().folderPath(mkw::platform::CSIDL_PERSONAL) / "report.pdf";
    const std::string text = mkw::test::run("pdftotext -enc UTF-8 " + mkw::test::quoted(pdf) + " -");
    EXPECT_EQ(text, "GEHEIM \u2013 \u00C4(GEHEIM)\nGEHEIM \u2013 \u00C4(GEHEIM)\n\n\f");
    const auto shown = machine.transcript().entries("pdf");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].field("metadata"), mkw::sim::simulatedPdfMetadata(pdf));
    EXPECT_NE(shown[0].field("metadata").find("X-Markwarden-Marking="), std::string::npos);
}

// Save As gives the document the saved file's name, as the hosts do, so that the export beside it takes that name;
// and it sets the result that later expectations check.
TEST_F(ScenarioPdf, SaveAsNamesTheDocumentAndItsExportAfterTheFile)
{
    struct Case {
        const char* host;
        const char* file;
        const char* pdf;
    } cases[] = {
        {"word", "final.docx", "final.pdf"},
        {"excel", "final.xlsx", "final.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        mkw::test::TempFolder dir;
        const std::string folder = dir.path().string();
        const std::string click = std::string(c.host) == "word" ? "Word" : "Excel";
        ScenarioRunner runner(machine, library);
        const int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start )" + std::string(c.host) + R"(
advance 600ms
new-document Report
print
save-as ")" + folder + "/" + c.file + R"("
expect result saved
show item
click )" + click + R"(.Markwarden.PdfExport
quit
)"));
        EXPECT_EQ(failures, 0);
        EXPECT_TRUE(std::filesystem::exists(dir / c.pdf));
        EXPECT_FALSE(std::filesystem::exists(dir / "Report.pdf"));
        const auto items = machine.transcript().entries("item");
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().field(std::string(c.host) == "word" ? "document" : "workbook"), c.file);
    }
}

// A name that is not the host's format is refused with the reason; nothing is written under it.
TEST_F(ScenarioPdf, SaveAsRefusesANameOfAnotherFormat)
{
    const std::pair<const char*, const char*> cases[] = {
        {"word", "report.txt"}, {"word", "report.doc"}, {"excel", "budget.csv"}, {"powerpoint", "deck.docx"}};
    for (const auto& [host, name] : cases) {
        SCOPED_TRACE(name);
        machine.transcript().clear();
        ScenarioRunner runner(machine, library);
        const int failures = runner.run(parseScenario(
            std::string("start ") + host + "\nnew-document Doc\nsave-as \"%DOCUMENTS%/" + name + "\"\necho never\n"));
        EXPECT_EQ(failures, 1);
        const auto errors = machine.transcript().entries("scenario-error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].field("message").starts_with(std::string("The document cannot be saved as \"") + name +
                                                           "\": this application saves "))
            << errors[0].field("message");
        EXPECT_TRUE(machine.transcript().entries("result").empty());
        EXPECT_FALSE(std::filesystem::exists(*machine.profile().folderPath(mkw::platform::CSIDL_PERSONAL) / name));
    }
}

// A name with dots is saved as the office programs save it, with the host's extension after it: by Save As, and by
// the Save As dialog of the presentation's export, whose PDF then takes the file's name.
TEST_F(ScenarioPdf, ANameWithDotsIsSavedWithTheHostsExtension)
{
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start word
advance 600ms
new-document Minutes
save-as "%DOCUMENTS%/Minutes 2024.03.05"
expect result saved
quit
start powerpoint
advance 600ms
new-document Deck
new-slide
advance 100ms
answer file "%DOCUMENTS%/Q3 v1.2"
click PowerPoint.Markwarden.PdfExport.Menu.Item1
expect messages 0
quit
)"));
    EXPECT_EQ(failures, 0) << failed(machine);
    const auto documents = *machine.profile().folderPath(mkw::platform::CSIDL_PERSONAL);
    for (const char* name : {"Minutes 2024.03.05.docx", "Q3 v1.2.pptx", "Q3 v1.2.pdf"})
        EXPECT_TRUE(std::filesystem::exists(documents / name)) << name;
}

// The user's Save of a document never saved asks for its file in the host's Save As dialog, as the office programs
// do: a name chosen is saved as Save As saves it; a dialog cancelled saves nothing, and the result says so.
TEST_F(ScenarioPdf, SavingADocumentNeverSavedAsksForItsFile)
{
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
start word
new-document Report
answer file cancel
save
expect result cancelled
answer file "%DOCUMENTS%/Report 1.0"
save
expect result saved
save
expect result saved
quit
)"));
    EXPECT_EQ(failures, 0) << failed(machine);
    const auto dialogs = machine.transcript().entries("file-dialog");
    ASSERT_EQ(dialogs.size(), 2u); // the second save writes the file the first chose
    EXPECT_EQ(dialogs[0].field("title"), "Save As");
    EXPECT_EQ(dialogs[0].field("folder"), machine.profile().folderPath(mkw::platform::CSIDL_PERSONAL)->string());
    const auto documents = *machine.profile().folderPath(mkw::platform::CSIDL_PERSONAL);
    EXPECT_TRUE(std::filesystem::exists(documents / "Report 1.0.docx"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents), std::filesystem::directory_iterator()), 1);
}

// The properties the user set reach the exported PDF, as the export asks to include them, and the saved package: in
// the word processor and the spreadsheet alike.
TEST_F(ScenarioPdf, TheDocumentsPropertiesReachTheExportedPdf)
{
    mkw::test::TempFolder dir;
    const std::string folder = dir.path().string();
    ScenarioRunner runner(machine, library);
    std::string scenario = R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
)";
    for (const auto& [host, click] : {std::pair{"word", "Word"}, std::pair{"excel", "Excel"}})
        scenario += std::string("start ") + host +
                    "\nadvance 600ms\nnew-document Report\nproperty set Title \"Q3 plan\"\n" +
                    "property set Company \"Example AG\"\nsave-as \"" + folder + "/" + host + "\"\nclick " + click +
                    ".Markwarden.PdfExport\nquit\n";
    EXPECT_EQ(runner.run(parseScenario(scenario)), 0) << failed(machine);
    for (const char* pdf : {"word.pdf", "excel.pdf"}) {
        SCOPED_TRACE(pdf);
        const std::string info = "\n" + mkw::test::run("pdfinfo -custom " + mkw::test::quoted(dir / pdf));
        EXPECT_NE(info.find("\nTitle:           Q3 plan\n"), std::string::npos) << info;
        EXPECT_NE(info.find("\nCompany:         Example AG\n"), std::string::npos) << info;
    }
}

} // namespace
