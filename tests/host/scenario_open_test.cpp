// A file saved by the hosts and opened again, as a user opens it, is marked again in place, never twice: the word
// processor finds its locked marking controls, the presentation its marker boxes, the spreadsheet its headers; python's
// XML parser finds one marking in each place, the user's text and the properties in every file saved again, the
// presentation's notes and handout masters included (its export writes them and saves it).

#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"
#include "sim/word_app.hpp"

namespace {

using ScenarioOpen = HostTest;

const std::string kOpenScenarioStart = R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
)";

// What tests/sim/package_marking.py finds in the documents folder's files, one finding a line.
std::string markingsFound(mkw::sim::Machine& machine, const std::vector<std::string>& files)
{
    const auto documents = *machine.profile().folderPath(mkw::platform::CSIDL_PERSONAL);
    std::string command = "/usr/bin/python3 " MKW_SOURCE_DIR "/tests/sim/package_marking.py";
    for (const std::string& file : files)
        command += " " + mkw::test::quoted(documents / file);
    return mkw::test::run(command);
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(ScenarioOpen, AReopenedFileIsMarkedAgainInPlaceNeverTwice)
{
    // The user's report, written before the add-in was installed: text, a header line and properties of its own.
    {
        mkw::sim::word::Application word;
        auto report = word.newDocument("Report");
        report->setText("The user's text");
        report->header(1, 1).setText("The user's header line");
        report->builtIn->Item("Title")->SetValue("Quarterly report");
        report->file.saveAs(*machine.profile().folderPath(mkw::platform::CSIDL_PERSONAL) / "report.docx");
    }
    mkw::host::ScenarioRunner runner(machine, library);
    const int failures = runner.run(mkw::host::parseScenario(kOpenScenarioStart + R"(start word
advance 600ms
open "%DOCUMENTS%/report.docx"
click Word.Markwarden.Classify.Menu.Slot4
save
expect result saved
quit
start word
advance 600ms
open "%DOCUMENTS%/report.docx"
click Word.Markwarden.Classify.Menu.Slot5
save
expect result saved
show document
quit
start excel
advance 600ms
new-document Budget
new-sheet Costs
property set Company "Example AG"
save-as "%DOCUMENTS%/budget.xlsx"
quit
start excel
advance 600ms
open "%DOCUMENTS%/budget.xlsx"
click Excel.Markwarden.Classify.Menu.Slot5
save
expect result saved
quit
start powerpoint
advance 600ms
new-document Deck
new-slide
advance 100ms
save-as "%DOCUMENTS%/deck.pptx"
quit
start powerpoint
advance 600ms
open "%DOCUMENTS%/deck.pptx"
click PowerPoint.Markwarden.Classify.Menu.Slot5
click PowerPoint.Markwarden.PdfExport.Menu.Item1
show presentation
quit
expect messages 0
)"));
    EXPECT_EQ(failures, 0) << failed(machine);

    // In the word processor, each header and footer holds one locked marking, the new one.
    const auto stories = machine.transcript().entries("word-story");
    ASSERT_EQ(stories.size(), 7u);
    EXPECT_EQ(stories[0].field("content"), "left: {Times New Roman 12 #000000}The user's text\n");
    for (std::size_t i = 1; i < stories.size(); ++i)
        EXPECT_EQ(occurrences(stories[i].field("content"), "[control \"Markwarden_Class\" \"Classification\" locked"),
                  1u)
            << stories[i].field("content");
    EXPECT_NE(stories[1].field("content").find("The user's header line"), std::string::npos);

    const std::string found = markingsFound(machine, {"report.docx", "budget.xlsx", "deck.pptx"});
    EXPECT_EQ(occurrences(found, " control Markwarden_Class Classification sdtContentLocked: SECRET(GEHEIM)\n"), 6u)
        << found;
    EXPECT_EQ(occurrences(found, " control "), 6u) << found;
    for (const char* line :
         {"word/document.xml text: The user's text\n", "word/header1.xml text: SECRET(GEHEIM)The user's header line\n",
          "docProps/core.xml title: Quarterly report\n", "xl/worksheets/sheet1.xml header: &CSECRET(GEHEIM)\n",
          "xl/worksheets/sheet2.xml header: &CSECRET(GEHEIM)\n", "docProps/app.xml Company: Example AG\n",
          "ppt/notesMasters/notesMaster1.xml text: SECRET(GEHEIM)SECRET(GEHEIM)\n",
          "ppt/handoutMasters/handoutMaster1.xml text: SECRET(GEHEIM)SECRET(GEHEIM)\n"})
        EXPECT_NE(found.find(line), std::string::npos) << line << found;
    // The slide keeps one marker box, which shows the new marking.
    EXPECT_EQ(occurrences(found, "ppt/slides/slide1.xml shape Markwarden: "), 1u) << found;
    EXPECT_EQ(occurrences(found, "ppt/slides/slide1.xml shape Markwarden: SECRET(GEHEIM)"), 1u) << found;
}

} // namespace
