// The document-properties dialog played end to end: the add-in loaded from its library into the word processor and
// the spreadsheet, the Properties button, the scripted user in the dialog, and the document's properties.
#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

namespace {

using namespace mkw::host;

using DocPropsScenario = HostTest;

// The template is appended to the fields (answer No), without a separator, so LastAuthor doubles.
TEST_F(DocPropsScenario, ThePropertiesButtonEditsTheActiveDocumentWithATemplateAndACategory)
{
    ScenarioRunner runner(machine, library);
    // With the example configuration, so that new documents get their default marking.
    const int failures = runner.run(parseScenario(std::string(R"(
register
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")") +
                                                  MKW_SOURCE_DIR + R"(/examples/markwarden.json"
start word
advance 600ms
new-document Letter
property set LastAuthor "Ann Lee"
property set Title Budget
answer form WordProp type Memo1 Report type Memo5 Approved press btNewTemplate type Memo1 Budget press btCatAdd select cbSelectTemplate Board select cbCategories Finance press Button1
answer input Board
answer message OK
answer input Finance
answer message No
click "Properties"
property expect Title BudgetReport
property expect Comments ApprovedApproved
property expect Category Finance
property expect LastAuthor "Ann LeeAnn Lee"
property expect Author ""
quit
start excel
advance 600ms
new-document Sheet
answer form WordProp close
click Excel.Markwarden.Properties
property expect Title ""
property set Title "x"
answer form WordProp type Memo1 changed press Button2
click Excel.Markwarden.Properties
property expect Title x
property expect Nonesuch x
)"));
    // The last line names no property: the scenario stops there.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(machine.transcript().entries("expect-held").size(), 7u);
    EXPECT_TRUE(machine.transcript().entries("expect-failed").empty());
    const auto errors = machine.transcript().entries("scenario-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("line"), "31");
    const auto boxes = machine.transcript().entries("message-box");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].field("text"), "New Template with name Board has been created");
    EXPECT_EQ(
        boxes[1].field("text"),
        "The entries of template Board will YES=Overwrite, NO=Add all current property values. CANCEL=no change.");
    const auto file = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA) / "MarkwardenUserData.json";
    EXPECT_NE(mkw::sim::readFileBytes(file).find(R"("categories":["Finance"])"), std::string::npos);
}

} // namespace
