// The word processor in scenarios: a new document gets the default marking, and "show document" lists its headers,
// footers and variables.

#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

namespace {

using namespace mkw::host;

using ScenarioWord = HostTest;

TEST_F(ScenarioWord, ShowsTheMarkedHeadersFootersAndVariableOfANewDocument)
{
    ScenarioRunner runner(machine, library);
    const int failures = runner.run(parseScenario(R"(
registry set HKLM "SOFTWARE\MARK_WARDEN" ConfigFile string ")" MKW_SOURCE_DIR R"(/examples/markwarden.json"
register
start word
show document
advance 1s
new-document Report
show document
answer file "%DOCUMENTS%/Report"
save
expect result saved
quit
)"));
    EXPECT_EQ(failures, 0);
    // Before any document exists, "show document" lists "none"; after new-document Report, the
    // second listing names Report.
    const auto documents = machine.transcript().entries("document");
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].field("document"), "none");
    EXPECT_EQ(documents[1].field("document"), "Report");
    const auto stories = machine.transcript().entries("word-story");
    // Section 1 yields six stories, running from the primary header to the even-pages footer.
    ASSERT_EQ(stories.size(), 6u);
    EXPECT_EQ(stories[0].field("story"), "section 1 header primary");
    EXPECT_EQ(stories[5].field("story"), "section 1 footer even pages");
    // Every header and footer carries the locked, read-only classification control.
    for (const auto& story : stories) {
        EXPECT_NE(story.field("content").find("[control \"Markwarden_Class\" \"Classification\" locked read-only: "),
                  std::string::npos)
            << story.field("content");
    }
    // The new document has exactly one variable, the marking, whose value includes "INTERNAL" from
    // the example configuration.
    const auto variables = machine.transcript().entries("word-variable");
    ASSERT_EQ(variables.size(), 1u);
    EXPECT_EQ(variables[0].field("name"), "X-Markwarden-Marking");
    EXPECT_NE(variables[0].field("value").find("\"INTERNAL\""), std::string::npos);
}

} // namespace
